// Faces are not nodes: a run of them becomes one geode. A face with subfaces becomes a layer, with
// the face as its base and one further child for each level of subfaces.
#pragma once

#include "libkxflt/hier/walk.h"

namespace flt {

/// Converts the run at the file's cursor, which may begin with the push of the bead that holds it.
/// Whatever else it finds inside a push of its own is walked under the same parent, so the cursor
/// ends up back at `depth`. False means that the file is broken.
bool ConvPolys(WvFile* file, const ConvContext& context, int depth);

}  // namespace flt
