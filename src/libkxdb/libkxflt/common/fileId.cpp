/*
 * Resolves a name through the search path and identifies the file by device and inode, so hard
 * links compare equal.
 */
#include "libkxflt/common/fileId.h"

#include <sys/stat.h>

#include "kx/file.h"
#include "libkxflt/common/image.h"

namespace flt {

std::optional<FileId> identify(const char* name) {
    char path[fullPathSize];
    struct stat status;
    if (!kxFindFile(name, path, KxFileReadable) || stat(path, &status) != 0) return std::nullopt;
    return FileId{status.st_dev, status.st_ino};
}

}  // namespace flt
