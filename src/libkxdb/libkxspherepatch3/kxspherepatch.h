// The plug-in for .spherepatch3 files: textured patches of longitude and latitude on a sphere.
#pragma once

#include "base/export.h"

class kxNode;

/// Reads the settings from the _KXSPHEREPATCH_ variables of the environment, at every call. The
/// first call must come before any cull process is forked.
KX_API void kxdInitConverter_spherepatch3();

/// A scene without references, which has no geometry until a frame has run; or null, after a
/// notice. If it has clip textures, give it to `kxuProcessClipCenters` before the first frame.
KX_API kxNode* kxdLoadFile_spherepatch3(const char* fileName);
