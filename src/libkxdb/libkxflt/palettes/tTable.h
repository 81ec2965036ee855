// The texture palette, and the cache of what the search for each of its files has found.
//
// Every call but the last works on the palette that `file` uses, which may be another file's.
#pragma once

#include <cstddef>
#include <cstring>

#include "base/export.h"

struct WvFile;

namespace flt {

/// The room for the path of a texture, with its NUL.
constexpr std::size_t texturePathSize = 256;

/// How much of a texture's attribute file is kept.
constexpr std::size_t textureAttributesSize = 1592;

}  // namespace flt

/// The text that is cached as the path of a texture that cannot be had.
KX_API const char WV_TEXTURE_NOTFOUND[];

struct WvTexCacheEntry {
    char* path;        ///< where the image is, `WV_TEXTURE_NOTFOUND`, or null
    char* attributes;  ///< `flt::textureAttributesSize` bytes, or null

    bool isNotFound() const { return path && std::strcmp(path, WV_TEXTURE_NOTFOUND) == 0; }
};

/// The file name of a pattern index, valid until the next call; null with a notice if it has none.
KX_API const char* fltGetTexRefFile(WvFile* file, int index);

/// Stores copies of `path` and `attributes`, either of which may be null. The first entry for an
/// index stays, and a second gets a notice.
KX_API void fltCacheTexEntry(WvFile* file, int index, const char* path, const void* attributes);

/// Null when nothing is cached for the index.
KX_API const WvTexCacheEntry* fltGetCacheTexEntry(WvFile* file, int index);

/// Frees the file's own cache, with its list.
KX_API void fltFreeTextureCache(WvFile* file);
