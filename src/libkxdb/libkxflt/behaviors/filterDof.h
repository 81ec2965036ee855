// Moves the dynamic transform of a degree of freedom: each field is one of its six axes.
#pragma once

#include "kx/transforms.h"
#include "libkxflt/behaviors/filter.h"

namespace flt::dofAxis {
enum Axis { x, y, z, yaw, pitch, roll, axisCount };
}

struct fltFilterDof : fltFilter {
    DOFFLOATcb* data;  ///< owned
    double unitScale;  ///< for translations that arrive in the file's units
    float values[flt::dofAxis::axisCount];
    FilterFieldRange ranges[flt::dofAxis::axisCount];
};

/// Takes over `data` and `comment`, unless it gives null, as it does without `data`.
KX_API fltFilterDof* fltNewFilterDof(kxDCS* dcs, DOFFLOATcb* data, COMMENTcb* comment,
                                     double unitScale);

/// Takes null.
KX_API void fltDelFilterDof(fltFilterDof* filter);
