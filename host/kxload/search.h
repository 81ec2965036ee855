// Where the plug-ins look for a file that kxload is given, and for what that file names.
#pragma once

#include <string>

namespace kxload {

/// Sets the search path for loading the name: the folder where it is found, then `folders`, which
/// is empty or begins with a colon. Returns why the name is not found; null when it is.
const char* searchFor(const std::string& name, const std::string& folders);

}  // namespace kxload
