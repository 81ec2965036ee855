// The level linker: works out how each level of a terrain grows from the one before.
#pragma once

#include <cstdint>

#include "wvtin/tin.h"

/// Numbers the triangle strips of levels that share a vertex table, and fills the `split`, `child`
/// and `parent` words of their edges and triangles, keeping the links between triangles that are
/// there already. A level without triangles, unless it is the first, is freed with all behind it.
///
/// Gives 1. When a level does not fit the one before, or the reporter stops the strips, says so on
/// standard error and gives 0; the links made until then stay. The reporter may be null.
KX_API int CATLINK_ReconstructHierarchy(TIN_TinArray* tins, WVRPT_Reporter* reporter);

namespace cat {

/// CATLINK_ReconstructHierarchy, which also gives the first level that does not fit the one before,
/// or 0 when every level fits. The levels behind that one are not linked at all.
int reconstructHierarchy(TIN_TinArray* tins, WVRPT_Reporter* reporter, std::uint32_t* misfit);

}  // namespace cat
