// From the records of a continuous adaptive terrain (CAT) to a terrain node.
#pragma once

#include "kx/terrain.h"
#include "libkxflt/common/wvFile.h"

/// Converts the section whose CAT record is at the file's cursor, and leaves the cursor behind it
/// whatever the result. Null for a terrain that is not drawn or cannot be read. The node's ranges
/// are zeros until `kxdConfigASDs`.
KX_API kxASD* fltConvCAT(WvFile* file);
