// 4 x 4 matrices for row vectors: a point p maps to p * M, and row 3 is the translation. A "pre"
// operation acts on points before the matrix does, a "post" operation after it. Angles are degrees.
#pragma once

#include <numbers>

#include "kx/vector.h"

namespace kx {

/// It starts out as the identity. Where a call takes another matrix, that may be this one.
template <class T>
struct Matrix {
    T m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    /// From sixteen numbers, row by row.
    template <class U>
    static Matrix from(const std::array<U, 16>& values) {
        Matrix result;
        for (int i = 0; i < 16; ++i) result[i / 4][i % 4] = static_cast<T>(values[i]);
        return result;
    }

    template <class U>
    static Matrix from(const Matrix<U>& other) {
        Matrix result;
        for (int i = 0; i < 16; ++i) result[i / 4][i % 4] = static_cast<T>(other[i / 4][i % 4]);
        return result;
    }

    static Matrix translation(T x, T y, T z) {
        return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
    }

    static Matrix scale(T x, T y, T z) {
        return {{{x, 0, 0, 0}, {0, y, 0, 0}, {0, 0, z, 0}, {0, 0, 0, 1}}};
    }

    /// Anticlockwise, seen from the tip of the axis. An axis of no length gives the identity.
    static Matrix rotation(T degrees, T x, T y, T z);

    T* operator[](int row) { return m[row]; }
    const T* operator[](int row) const { return m[row]; }
    Vec3<T> getRow(int row) const { return {m[row][0], m[row][1], m[row][2]}; }
    void setRow(int row, const Vec3<T>& v) {
        for (int column = 0; column < 3; ++column) m[row][column] = v[column];
    }

    bool operator==(const Matrix&) const = default;
    bool almostEqual(const Matrix& other, T tolerance) const;
    Matrix operator*(const Matrix& right) const;

    void makeIdent() { *this = {}; }
    void mult(const Matrix& left, const Matrix& right) { *this = left * right; }
    void postRot(const Matrix& from, T degrees, T x, T y, T z) {
        *this = from * rotation(degrees, x, y, z);
    }
    void postTrans(const Matrix& from, T x, T y, T z) { *this = from * translation(x, y, z); }
    void postScale(const Matrix& from, T x, T y, T z) { *this = from * scale(x, y, z); }

    /// Of the upper left 3 x 3.
    T determinant3() const { return getRow(0).dot(getRow(1).cross(getRow(2))); }

    /// Becomes the inverse of an affine matrix. That of a singular one is not finite.
    void invertAff(const Matrix& affine);

    /// Both take the matrix as affine.
    Vec3<T> xformVec(const Vec3<T>& v) const {
        return getRow(0) * v.x + getRow(1) * v.y + getRow(2) * v.z;
    }
    Vec3<T> xformPt(const Vec3<T>& p) const { return xformVec(p) + getRow(3); }
};

template <class T>
Matrix<T> Matrix<T>::rotation(T degrees, T x, T y, T z) {
    const Vec3<double> axis = Vec3<double>{x, y, z}.normalized();
    if (axis.length() == 0) return {};

    const double radians = degrees * (std::numbers::pi / 180);
    double sine = std::sin(radians);
    double cosine = std::cos(radians);
    if (std::fmod(degrees, 90) == 0) {  // quarter turns are common, and should be exact
        sine = std::round(sine);
        cosine = std::round(cosine);
    }

    Matrix result;
    for (int row = 0; row < 3; ++row) {
        Vec3<double> unit{};
        unit[row] = 1;
        const auto turned =
            unit * cosine + axis.cross(unit) * sine + axis * (axis[row] * (1 - cosine));
        result.setRow(row, Vec3<T>::from(turned));
    }
    return result;
}

template <class T>
bool Matrix<T>::almostEqual(const Matrix& other, T tolerance) const {
    for (int i = 0; i < 16; ++i) {
        if (!(std::abs(m[i / 4][i % 4] - other[i / 4][i % 4]) <= tolerance)) return false;
    }
    return true;
}

template <class T>
Matrix<T> Matrix<T>::operator*(const Matrix& right) const {
    Matrix product;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            product[row][column] = m[row][0] * right[0][column] + m[row][1] * right[1][column] +
                                   m[row][2] * right[2][column] + m[row][3] * right[3][column];
        }
    }
    return product;
}

template <class T>
void Matrix<T>::invertAff(const Matrix& affine) {
    const T determinant = affine.determinant3();
    Matrix inverse;
    for (int column = 0; column < 3; ++column) {
        const auto cofactors =
            affine.getRow((column + 1) % 3).cross(affine.getRow((column + 2) % 3));
        for (int row = 0; row < 3; ++row) inverse[row][column] = cofactors[row] / determinant;
    }
    inverse.setRow(3, -inverse.xformVec(affine.getRow(3)));
    *this = inverse;
}

}  // namespace kx

using kxMatrix = kx::Matrix<float>;
using kxMatrix4d = kx::Matrix<double>;

inline void kxCopyMat(kxMatrix& out, const kxMatrix& m) {
    out = m;
}
inline bool kxAlmostEqualMat(const kxMatrix& a, const kxMatrix& b, float tolerance) {
    return a.almostEqual(b, tolerance);
}
inline void kxGetMatRowVec3(const kxMatrix& m, int row, kxVec3& out) {
    out = m.getRow(row);
}
inline void kxSetMatRowVec3(kxMatrix& m, int row, const kxVec3& v) {
    m.setRow(row, v);
}
inline void kxMakeTransMat(kxMatrix& out, float x, float y, float z) {
    out = kxMatrix::translation(x, y, z);
}

/// Rolls about y, then pitches about x, then turns to the heading about z.
inline void kxMakeEulerMat(kxMatrix& out, float heading, float pitch, float roll) {
    out = kxMatrix::rotation(roll, 0, 1, 0) * kxMatrix::rotation(pitch, 1, 0, 0) *
          kxMatrix::rotation(heading, 0, 0, 1);
}

inline void kxPreMultMat(kxMatrix& m, const kxMatrix& first) {
    m = first * m;
}
inline void kxPostMultMat(kxMatrix& m, const kxMatrix& last) {
    m = m * last;
}
inline void kxPreRotMat(kxMatrix& m, float degrees, float x, float y, float z) {
    m = kxMatrix::rotation(degrees, x, y, z) * m;
}
inline void kxPreScaleMat(kxMatrix& m, float x, float y, float z) {
    m = kxMatrix::scale(x, y, z) * m;
}

inline void kxXformVec3(kxVec3& out, const kxVec3& v, const kxMatrix& m) {
    out = m.xformVec(v);
}
inline void kxXformPt3(kxVec3& out, const kxVec3& p, const kxMatrix& m) {
    out = m.xformPt(p);
}

/// With the division by w.
inline void kxFullXformPt3(kxVec3& out, const kxVec3& p, const kxMatrix& m) {
    out = m.xformPt(p) / (p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3]);
}
