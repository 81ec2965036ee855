// Clip regions: up to five planes that cut what is drawn below a node.
#pragma once

#include "base/export.h"

class kxDCS;
struct WvFile;

/// The node for the clip region record at the file's cursor. Its draw callbacks keep the region's
/// planes switched on in OpenGL while its subtree is drawn; the planes move with it.
KX_API kxDCS* fltConvClipPlane(WvFile* file);
