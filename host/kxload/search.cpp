#include "search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <map>

#include "kx/file.h"

namespace kxload {
namespace {

/// Another name for a folder, that of a descriptor open on it, for a folder whose own name the
/// search path cannot hold. The descriptors stay open for the whole run: were one reused, a later
/// folder would take an earlier one's name, and the textures kept under it for later loads.
std::optional<std::string> aliasOf(const std::string& folder) {
    static std::map<std::string, std::string> aliases;
    if (const auto known = aliases.find(folder); known != aliases.end()) return known->second;

    const int descriptor = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    const std::string alias = "/proc/self/fd/" + std::to_string(descriptor);
    struct stat direct, aliased;
    if (fstat(descriptor, &direct) != 0 || stat(alias.c_str(), &aliased) != 0 ||
        direct.st_dev != aliased.st_dev || direct.st_ino != aliased.st_ino) {
        close(descriptor);
        return std::nullopt;
    }
    return aliases[folder] = alias;
}

/// The folder as the search path can hold it; empty when it cannot. Only the folder of a file that
/// is there holds anything to be found, so only its loss is told.
std::string searchable(const std::string& folder, const std::string& file, bool isThere) {
    if (folder.find(':') == std::string::npos) return folder;
    if (const auto alias = aliasOf(folder)) return *alias;
    if (!isThere) return {};
    std::fprintf(stderr,
                 "kxload: the folder of %s is not searched: its name holds ':', which separates "
                 "the folders of the search path\n",
                 file.c_str());
    return {};
}

}  // namespace

Sought searchFor(const std::string& name, const std::string& folders) {
    std::filesystem::path file = name;
    while (file.extension() == ".lodfix") file.replace_extension();  // that names no file
    Sought sought{file.string(), std::nullopt};

    kxFilePath(folders.c_str());
    char found[PATH_MAX];
    if (kxFindFile(sought.name.c_str(), found, KxFileReadable)) {
        file = found;
    } else {
        const char* why = kxWhyNotFound();
        sought.why = why ? why : "no such file";
    }
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
    kxFilePath((searchable(folder, name, !sought.why) + folders).c_str());
    return sought;
}

std::optional<std::string> whyNotLoaded(const Sought& sought) {
    if (sought.why) return sought.why;
    if (const char* why = kxWhyNotFoundFor(sought.name.c_str())) return why;
    return std::nullopt;
}

}  // namespace kxload
