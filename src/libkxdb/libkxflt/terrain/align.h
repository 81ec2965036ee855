// Draping: ties the vertices of a geode to the terrain below them.
#pragma once

#include "libkxflt/common/wvFile.h"

/// Drapes each of the file's aligned geodes on the first terrain that lies under all of it: one of
/// this file, or else of the files that refer to it. The geode's first geoset then gets its
/// coordinates from a flux, as the terrain's surface plus the adapter's offset. Those terrain nodes
/// must have been configured.
KX_API void fltResolveAlignedGeodes(WvFile* file);
