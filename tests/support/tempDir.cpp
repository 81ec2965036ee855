/*
 * Makes a folder with a unique name, writes files below it and removes the whole tree at the end.
 */
#include "support/tempDir.h"

#include <cstdlib>
#include <stdexcept>

#include "support/bytes.h"

namespace support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelvane-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    // Takes the error that remove_all would otherwise throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
    writeFile(path_ / name, bytes);
    return (path_ / name).string();
}

}  // namespace support
