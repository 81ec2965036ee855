// Sets the value of a switch, which is its only field.
#pragma once

#include "kx/selectors.h"
#include "libkxflt/behaviors/filter.h"

struct fltFilterSwh : fltFilter {
    SWITCHcb* data;  ///< owned
    float value;
    FilterFieldRange range;
};

/// Takes over `data` and `comment`, unless it gives null, as it does without `data`.
KX_API fltFilterSwh* fltNewFilterSwh(kxSwitch* node, SWITCHcb* data, COMMENTcb* comment);

/// Takes null.
KX_API void fltDelFilterSwh(fltFilterSwh* filter);
