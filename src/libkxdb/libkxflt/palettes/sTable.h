// The sound palette: a key table of file names.
#pragma once

#include "base/export.h"

struct WvFile;

/// Reads the palette at the file's cursor, unless the file uses that of another. Returns 1, even
/// for a damaged palette, in which no sound is then found.
KX_API int wvConvSoundTable(WvFile* file);

/// The file name of a sound. Null for a negative index, and null with a notice for one that the
/// palette lacks.
KX_API const char* fltGetSoundFile(WvFile* file, int index);

namespace flt {

/// Closes the file's table, if it is the file's own.
void closeSoundTable(WvFile* file);

}  // namespace flt
