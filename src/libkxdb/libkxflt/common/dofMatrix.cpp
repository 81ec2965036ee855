#include "libkxflt/common/dofMatrix.h"

#include <cmath>
#include <optional>

#include "kx/notify.h"

namespace flt {
namespace {

/// A turn by the angle that has this sine and cosine.
kxMatrix Mtx_rotate_axis(float sine, float cosine, char axis) {
    kxMatrix m;
    const auto turn = [&](int from, int to) {
        m[from][from] = m[to][to] = cosine;
        m[from][to] = sine;
        m[to][from] = -sine;
    };
    switch (axis) {
        case 'x': turn(1, 2); break;
        case 'y': turn(0, 2); break;
        case 'z': turn(0, 1); break;
        default:
            kxNotify(KxNotifyNotice, KxNotifyCheck, "  Mtx_rotate_axis() unknown rotation case.");
    }
    return m;
}

/// Turns a direction, which has some length, onto the negative z axis.
kxMatrix aimDownZ(const kxVec3& d) {
    const float level = std::hypot(d.x, d.z);
    if (level == 0) return Mtx_rotate_axis(d.y > 0 ? -1.0f : 1.0f, 0, 'x');
    const float length = std::hypot(level, d.y);
    return Mtx_rotate_axis(-d.x / level, -d.z / level, 'y') *
           Mtx_rotate_axis(-d.y / length, level / length, 'x');
}

/// The rotation into the frame of two directions; none if they span no plane.
std::optional<kxMatrix> intoFrame(const kxVec3& xAxis, const kxVec3& inPlane) {
    if (xAxis == kxVec3{0, 0, 0}) return std::nullopt;
    const kxMatrix aim = aimDownZ(xAxis);
    const kxVec3 aimed = aim.xformVec(inPlane);

    // Rounding leaves a point on the axis slightly beside it, in a direction that means nothing.
    constexpr float noise = 1e-6f;
    const float radius = std::hypot(aimed.x, aimed.y);
    if (!std::isfinite(radius) || !(radius > noise * std::abs(aimed.z))) return std::nullopt;
    return aim * Mtx_rotate_axis(aimed.x / radius, aimed.y / radius, 'z') *
           Mtx_rotate_axis(1, 0, 'y');
}

kxMatrix transposed(const kxMatrix& m) {
    kxMatrix result;
    for (int row = 0; row < 3; ++row) result.setRow(row, {m[0][row], m[1][row], m[2][row]});
    return result;
}

}  // namespace

void SetDOF_DCS(kxDCS* dcs, const DOFcb* dof) {
    const auto& [x, y, z] = dof->translation;
    const auto& [pitch, roll, yaw] = dof->rotation;
    kxMatrix m;
    kxMakeTransMat(m, x.current, y.current, z.current);
    kxPreRotMat(m, pitch.current, 1, 0, 0);
    kxPreRotMat(m, roll.current, 0, 1, 0);
    kxPreRotMat(m, yaw.current, 0, 0, 1);
    kxPreScaleMat(m, dof->scale[0].current, dof->scale[1].current, dof->scale[2].current);
    kxPreMultMat(m, dof->first);
    kxPostMultMat(m, dof->second);
    kxDCSMat(dcs, m);
}

void Mtx_in_out(const kxVec3& origin, const kxVec3& xAxisPoint, const kxVec3& xyPlanePoint,
                kxMatrix& first, kxMatrix& second) {
    first = second = kxMatrix();
    if (!origin.isFinite()) return;

    kxMatrix rotation = intoFrame(xAxisPoint - origin, xyPlanePoint - origin).value_or(kxMatrix());
    if (!rotation.xformVec(origin).isFinite()) rotation = kxMatrix();
    first = kxMatrix::translation(-origin.x, -origin.y, -origin.z) * rotation;
    second = transposed(rotation) * kxMatrix::translation(origin.x, origin.y, origin.z);
}

}  // namespace flt
