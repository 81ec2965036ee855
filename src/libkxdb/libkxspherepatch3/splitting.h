// Making the patches of a file disjoint, and scaling them.
#pragma once

#include <span>
#include <vector>

#include "libkxspherepatch3/patch.h"

namespace spherepatch {

/// Cuts out of each patch whatever a later one covers, then applies the two shrink settings. Lists
/// the patches before and after, and every cut, on standard output. `patches` are those of a file,
/// in its order. Far more pieces than a node could draw are a fatal error.
void splitPatches(std::vector<InputPatchParams>& patches);

/// Takes patches from the old shrink factors to the new, stopping their latitudes at the poles.
void shrinkPatches(std::span<InputPatchParams> patches, double oldPatchShrink,
                   double newPatchShrink, double oldGlobalShrink, double newGlobalShrink);

}  // namespace spherepatch
