// Older files spell formulas differently: names in any case, ABS for fabs, POW2(x) for pow(2,x).
#pragma once

#include <cstddef>

#include "base/export.h"
#include "libfltbhv/lnkModel.h"

constexpr std::size_t LnkFormulaBufferSize = 256;

/// Writes the text in today's spelling to a buffer of `LnkFormulaBufferSize` bytes, and gives the
/// number of words changed. A result that does not fit gives 0 and an empty buffer.
KX_API int LNK_ConvertFormula(const char* text, char* converted);

namespace lnk {

/// A formula that is too long to convert stays as it is.
void updateSpelling(LnkFormulaNode& formula);

}  // namespace lnk
