// Finding files along the search path.
#pragma once

#include <cstdio>
#include <span>

#include "base/export.h"

/// The access to ask for, as access(2) numbers it.
inline constexpr int KxFileReadable = 4;

/// Replaces the colon-separated search path; null leaves none.
KX_API void kxFilePath(const char* folders);
/// Null when there is none. The text lasts until the path is next replaced.
KX_API const char* kxGetFilePath();

/// Tries the name as it is, then in each folder of the search path, then its last component in each
/// folder. A backslash counts as a slash. Only a regular file whose path fits `path`, with its NUL,
/// is found. Returns 0, with an empty `path`, when there is none.
KX_API int kxFindFile(const char* name, std::span<char> path, int access);

/// Why the last `kxFindFile` of this thread found nothing, though something stood in its way at one
/// of the places that it tried: at the first of those, what stood there "is a directory", "is not a
/// regular file", or had a path too long for the buffer or the system ("path too long"), or the
/// file or a folder on the way to it refused the access ("permission denied"), or the system gave
/// another reason, in its own words but in lower case ("too many levels of symbolic links"). Null
/// when nothing stood in the way anywhere, or when the file was found. The text lasts until the
/// next search of this thread.
KX_API const char* kxWhyNotFound();

/// What `kxWhyNotFound` said of the last search of this thread for `name`, while that is also the
/// last search to have found nothing; null once `name` is found, or another search finds nothing.
/// An application that hands a name to a loader learns from it why the loader did not find the
/// file, asking for the name that the loader looked for last: a `.lodfix` loader looks for the name
/// less its `.lodfix`, and a `.spherepatch3` loader tries older extensions after its own.
KX_API const char* kxWhyNotFoundFor(const char* name);

/// Finds a file and opens it for reading; null when it cannot. The caller closes it.
KX_API FILE* kxdOpenFile(const char* name);
