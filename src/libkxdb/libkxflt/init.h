// The entry points of the .flt plug-in. Its settings are in common/converter.h.
#pragma once

#include "base/export.h"
#include "libkxflt/common/converter.h"

/// Registers the loader's classes and user-data slots. The toolkit calls it once, when it opens the
/// plug-in.
KX_API void kxdInitConverter_flt();
KX_API void kxdExitConverter_flt();

/// The scene, which has no references and is the caller's to delete; or null, with a message. One
/// load at a time: not even the node callback may start another.
KX_API kxNode* kxdLoadFile_flt(const char* path);

/// The number of elements in one of the lists that the loader hands out.
KX_API int fltGetNum(const kxuAutoList* list);
