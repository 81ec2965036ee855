// The colour palette, and the colours that faces and vertices name through it.
#pragma once

#include <cstdint>

#include "base/export.h"
#include "kx/vector.h"

/// Makes `record` the colour palette of the current file, unless that file uses the palette of one
/// that refers to it. The record is used in place. Returns 1.
KX_API int wvConvColorTable(const char* record);

/// A packed colour brings its own alpha. Any other `value` is an index into the current file's
/// palette, with the intensity in its low 7 bits, and gets `alpha`; a colour that the palette does
/// not have is white. In monochrome the result is grey.
KX_API void wvConvColor(float rgba[4], int isPacked, int value, float alpha);

/// Sets all three components to the colour's luminance.
KX_API void wvRgb2MonoDestructive(float rgb[3]);

namespace flt {

/// What `wvConvColor` gives, as a vector.
kxVec4 colorOf(bool isPacked, std::uint32_t value, float alpha);

}  // namespace flt
