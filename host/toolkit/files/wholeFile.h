#pragma once

#include <optional>
#include <string>

namespace kx {

/// The bytes of a file on the search path; nothing if it is not found or cannot be read.
std::optional<std::string> readWholeFile(const char* name);

/// The same, up to `most` bytes.
std::optional<std::string> readFileStart(const char* name, std::size_t most);

}  // namespace kx
