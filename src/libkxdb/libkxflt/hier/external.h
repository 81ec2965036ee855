// External references. A file is converted once for each set of palettes that it is used with, and
// cloned wherever it is named again.
#pragma once

#include "libkxflt/hier/bead.h"

namespace flt {

/// Starts the references of a load, whose root has its image and was found by `name`.
void beginReferences(WvFile* root, const char* name);
void endReferences();

/// A file that is missing or broken does not fail the file that names it.
void ConvertExternal(const Bead& bead);

}  // namespace flt
