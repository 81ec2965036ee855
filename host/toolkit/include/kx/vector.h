// Small vectors, and the boxes and spheres that bound them.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kx {

template <class T>
struct Vec2 {
    T x, y;

    bool operator==(const Vec2&) const = default;
};

template <class T>
struct Vec3 {
    T x, y, z;

    /// From a vector of another precision, or from an array of three numbers.
    template <class Source>
    static Vec3 from(const Source& v) {
        return {static_cast<T>(v[0]), static_cast<T>(v[1]), static_cast<T>(v[2])};
    }

    T& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
    T operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }

    bool operator==(const Vec3&) const = default;
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator+(const Vec3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    Vec3 operator-(const Vec3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    Vec3 operator*(T factor) const { return {x * factor, y * factor, z * factor}; }
    Vec3 operator/(T divisor) const { return {x / divisor, y / divisor, z / divisor}; }

    T dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
    Vec3 cross(const Vec3& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    T length() const { return std::sqrt(dot(*this)); }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    /// A vector of no length stays as it is.
    Vec3 normalized() const {
        const T size = length();
        return size > 0 ? *this / size : *this;
    }
};

template <class T>
struct Vec4 {
    T x, y, z, w;

    T& operator[](int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    T operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }

    bool operator==(const Vec4&) const = default;
};

}  // namespace kx

using kxVec2 = kx::Vec2<float>;
using kxVec3 = kx::Vec3<float>;
using kxVec4 = kx::Vec4<float>;
using kxVec2d = kx::Vec2<double>;
using kxVec3d = kx::Vec3<double>;

inline void kxScaleVec3(kxVec3& out, float factor, const kxVec3& v) {
    out = v * factor;
}

/// A box along the axes. It starts out empty.
struct kxBox {
    static constexpr float unbounded = std::numeric_limits<float>::infinity();

    kxVec3 min{unbounded, unbounded, unbounded};
    kxVec3 max{-unbounded, -unbounded, -unbounded};

    bool isEmpty() const { return !(min.x <= max.x && min.y <= max.y && min.z <= max.z); }

    /// This box, or one of no size at the origin if it is empty.
    kxBox orZero() const { return isEmpty() ? kxBox{{0, 0, 0}, {0, 0, 0}} : *this; }

    int longestAxis() const {
        const kxVec3 size = max - min;
        if (size.x >= size.y && size.x >= size.z) return 0;
        return size.y >= size.z ? 1 : 2;
    }

    /// A coordinate that is not a number is passed over.
    void extendBy(const kxVec3& p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }

    void extendBy(const kxBox& box) {
        if (box.isEmpty()) return;
        extendBy(box.min);
        extendBy(box.max);
    }
};

struct kxSphere {
    kxVec3 center{};
    float radius = 0;
};

/// The sphere through the corners of the box that holds all the boxes.
inline void kxSphereAroundBoxes(kxSphere* sphere, const kxBox* boxes, int count) {
    kxBox all;
    for (int i = 0; i < count; ++i) all.extendBy(boxes[i]);
    all = all.orZero();
    *sphere = {(all.min + all.max) / 2, (all.max - all.min).length() / 2};
}

enum KxBoundMode : int {
    KxBoundStatic = 1,   ///< as it was given
    KxBoundDynamic = 2,  ///< worked out from the contents
};
