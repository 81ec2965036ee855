// Small .flt files that between them hold every kind of record, to be cut up and mutated. They name
// "main.flt", "part.flt", "a.rgb", "b.rgb" and "c.ct".
#pragma once

#include "support/fltFile.h"

namespace support {

/// Each adds its records at the level that is open.
FltFile& addVariedFaces(FltFile& file);
FltFile& addVariedLights(FltFile& file);
FltFile& addVariedBeads(FltFile& file);
FltFile& addVariedCopies(FltFile& file);
FltFile& addDrapedTerrain(FltFile& file);

/// All of them in one file.
FltFile fltWithEverything();

}  // namespace support
