#pragma once

#include <optional>
#include <string>

namespace kx {

/// The bytes of a file on the search path; nothing if it is not found or cannot be read.
std::optional<std::string> readWholeFile(const char* name);

}  // namespace kx
