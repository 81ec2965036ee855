// Setting up terrain nodes, and keeping clip textures centred on the eye.
#pragma once

#include "kx/frame.h"
#include "kx/list.h"
#include "kx/terrain.h"

/// By how much a channel scales the ranges of a terrain.
using kxdTerrainScaleFunc = float (*)(kxChannel* channel);

/// A new, empty terrain node. The toolkit has no way to be told of `scale`, which goes unused.
KX_API kxASD* kxdTerrainNode(kxdTerrainScaleFunc scale);

/// The largest of the three extents.
KX_API double kxdMaxDimensionOfBox(const kxBox* box);

/// How many ranges the node has; 0 for null.
KX_API int kxdGetNumTerrainLOD(const kxASD* asd);

/// Sets the node's ranges, which halve from level to level. They start from `factor` times the
/// largest dimension of any box given so far in this process, so that tiles of one landscape switch
/// together.
KX_API void kxdSetTerrainLOD(kxASD* asd, const kxBox* box, double factor);

/// Gives each terrain node of the list its ranges, and the clip rings that the environment variable
/// _KXASD_CLIPRINGS asks for.
KX_API void kxdConfigASDs(const kxList* asds);

/// For each state of the list that has a clip texture, puts a clip-centre node between the lowest
/// common ancestor of the state's users and all parents of that node. Geosets that know their state
/// by an index look it up in the same list. Beyond 1,000 such states in use, the rest are left out
/// with a notice.
KX_API void kxdFindClipTextureHome(kxNode* root, const kxList* gstates);

/// For applications that do their own centring: centres the state's clip texture, in the channel's
/// pipe, on the coordinates that the state's generator gives the eye. Does nothing if there is no
/// pipe, state, clip texture or generator.
KX_API void kxdDoClipTexture(kxChannel* channel, const kxGeoState* gstate, const float eye[3]);
