// Where the plug-ins look for a file that kxload is given, and for what that file names.
#pragma once

#include <optional>
#include <string>

namespace kxload {

/// A name that kxload is to load, as its loader will look for it.
struct Sought {
    std::string name;                ///< without the `.lodfix` that names no file
    std::optional<std::string> why;  ///< why it is not found; nothing when it is
};

/// Sets the search path for loading the name: the folder where it is found, then `folders`, which
/// is empty or begins with a colon.
Sought searchFor(const std::string& name, const std::string& folders);

/// Why a load of the name gave nothing, where a reason is known: why kxload did not find the file,
/// or else why its loader, which may hold a shorter path, did not.
std::optional<std::string> whyNotLoaded(const Sought& sought);

}  // namespace kxload
