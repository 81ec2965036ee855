// The matrix of a degree of freedom, and the local frame in which it moves.
#pragma once

#include "kx/matrix.h"
#include "kx/transforms.h"
#include "libkxflt/common/callbackRecords.h"

namespace flt {

/// Sets the matrix from the current values. Within the local frame a point is scaled, turned by
/// yaw, roll and pitch, and then moved.
void SetDOF_DCS(kxDCS* dcs, const DOFcb* dof);

/// `first` takes `origin` to zero, `xAxisPoint` onto the positive x axis and `xyPlanePoint` into
/// the xy plane at positive y; `second` is its inverse. Points that span no plane give unrotated
/// axes.
void Mtx_in_out(const kxVec3& origin, const kxVec3& xAxisPoint, const kxVec3& xyPlanePoint,
                kxMatrix& first, kxMatrix& second);

}  // namespace flt
