// Loading a file through the plug-in that its extension picks.
//
// The plug-in for "ext" is libkxext.so in the folder kxdb beside the toolkit's own file, or else
// that name with a release behind it, as in libkxext_ogl.so or libkxext15_4.so. It stays open for
// the process.
//
// Loads run in one thread at a time. The toolkit and the plug-ins keep state for the whole process,
// such as the search path and the .flt plug-in's settings and shared palette, and two loads at once
// can crash.
#pragma once

#include "base/export.h"

class kxNode;

/// Opens the plug-in for a file name or a bare extension, and runs its kxdInitConverter_ext the
/// first time. Returns 0 when there is no such plug-in.
KX_API int kxdInitConverter(const char* name);

/// The scene, which has no references and is the caller's to delete; or null. A name that no
/// plug-in serves gets a warning. Finding the file is left to the plug-in.
KX_API kxNode* kxdLoadFile(const char* name);

/// Calls the plug-in's kxdConverterMode_ext. Returns 0, with a warning, when there is none.
KX_API int kxdConverterMode(const char* extension, int mode, int value);
