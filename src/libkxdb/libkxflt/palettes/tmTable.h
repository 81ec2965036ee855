// The texture-mapping palette.
#pragma once

#include "base/export.h"

struct WvFile;

/// The record of that mapping index in the palette that `file` uses. Null for a negative index, and
/// null with a notice for one that the palette lacks.
KX_API const char* fltFindTexMap(WvFile* file, int index);
