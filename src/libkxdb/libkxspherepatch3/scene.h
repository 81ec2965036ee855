// The scene of a loaded file: a root group, a transform that follows the eye, and below that one
// ClipRingsNode for each texture. The transform's user data is the block of patches, sorted by
// texture name as its children are.
#pragma once

#include <span>
#include <vector>

#include "kx/transforms.h"
#include "libkxspherepatch3/patch.h"

namespace spherepatch {

/// The root for these disjoint patches, without references. Null, after a warning that names
/// `fileName`, if a texture does not load.
kxGroup* buildScene(std::vector<InputPatchParams> patches, const char* fileName);

/// It is a fatal error if the application has taken either out of the scene.
kxDoubleDCS& transformOf(const kxGroup* root);
std::span<InputPatchParams> patchesOf(const kxGroup* root);

/// The patches at the front of `patches` that have this texture.
std::span<const InputPatchParams> leadingRun(std::span<const InputPatchParams> patches,
                                             const char* texName);

}  // namespace spherepatch
