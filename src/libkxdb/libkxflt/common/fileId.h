// Tells files apart however their names are spelt.
#pragma once

#include <sys/types.h>

#include <optional>
#include <utility>

namespace flt {

using FileId = std::pair<dev_t, ino_t>;

/// Of the file that the search path gives for `name`, if there is one.
std::optional<FileId> identify(const char* name);

}  // namespace flt
