// The plug-in for names like "city.flt.lodfix", which stand for the file without that extension,
// with its levels of detail corrected for the transforms that scale them.
#pragma once

#include "base/export.h"

class kxNode;

/// Loads the name up to its last dot through the toolkit, and applies `kxuFixLODs`. Null when that
/// load fails, and, with a warning, for a name that has no dot or 1024 characters before it.
KX_API kxNode* kxdLoadFile_lodfix(const char* name);

/// Multiplies the ranges and transitions of each level of detail at or below `node` by the mean
/// scale of the transforms on the way to it. A shared one is corrected once, for the first path.
KX_API void kxuFixLODs(kxNode* node);

/// The last `c` among the first `n` characters of the string, or null.
KX_API char* strrnchr(char* s, int n, int c);
