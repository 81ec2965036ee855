// The records of the files of one load.
#pragma once

#include <cstdint>
#include <string_view>

#include "libkxflt/common/wvFile.h"

namespace flt {

/// A record with empty lists and no image, whose new root group is named after the path.
WvFile* NewWvFile(std::string_view path);

/// Puts `file` into the list right after the file that refers to it.
void InsertWvFile(WvFile* after, WvFile* file);

/// Attaches an image, which stays the caller's, or with null detaches it.
void SetWvFile(WvFile* file, char* image, std::int64_t size);

/// Frees every record of the list, with all that it holds and no scene does.
void FreeWvFiles(WvFile* list);

}  // namespace flt
