#include "search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>

#include "kx/file.h"

namespace kxload {
namespace {

/// Another name for a folder whose own name the search path cannot hold; or why it has none.
struct Alias {
    enum Lack { none, noDescriptor, noName };

    std::string name;
    Lack lack = none;
};

/// Descriptors are handed out from the lowest up, so this leaves the loads the last quarter: a file
/// that needs no alias is not lost for the aliases of others.
bool canSpare(int descriptor) {
    const long limit = sysconf(_SC_OPEN_MAX);
    return limit < 0 || descriptor < limit - limit / 4;
}

/// The name of a descriptor open on the folder. A folder has one descriptor however it is spelt,
/// and keeps it for the whole run: were one reused, a later folder would take an earlier one's
/// name, and the textures kept under it for later loads.
Alias aliasOf(const std::string& folder) {
    using Identity = std::pair<dev_t, ino_t>;
    static std::map<Identity, std::string> aliases;

    struct stat spelt;
    if (stat(folder.c_str(), &spelt) != 0) return {{}, Alias::noName};
    if (const auto known = aliases.find({spelt.st_dev, spelt.st_ino}); known != aliases.end())
        return {known->second};

    const int descriptor = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return {{}, errno == EMFILE || errno == ENFILE ? Alias::noDescriptor : Alias::noName};
    }
    if (!canSpare(descriptor)) {
        close(descriptor);
        return {{}, Alias::noDescriptor};
    }
    const std::string alias = "/proc/self/fd/" + std::to_string(descriptor);
    struct stat direct, aliased;
    if (fstat(descriptor, &direct) != 0 || stat(alias.c_str(), &aliased) != 0 ||
        direct.st_dev != aliased.st_dev || direct.st_ino != aliased.st_ino) {
        close(descriptor);
        return {{}, Alias::noName};
    }
    // The folder that was opened may not be the one that was looked at, if it has just moved.
    const auto [kept, isNew] = aliases.try_emplace({direct.st_dev, direct.st_ino}, alias);
    if (!isNew) close(descriptor);
    return {kept->second};
}

/// The folder as the search path can hold it; empty when it cannot. A loader may find in it what
/// kxload did not, under another name, but only the loss of the folder of a file that is there is
/// told.
std::string searchable(const std::string& folder, const std::string& file, bool isThere) {
    if (folder.find(':') == std::string::npos) return folder;
    const Alias alias = aliasOf(folder);
    if (!isThere) return alias.name;
    if (alias.lack == Alias::noDescriptor) {
        std::fprintf(stderr,
                     "kxload: the folder of %s is not searched: too few file descriptors are left "
                     "to stand in for its name, which holds ':'\n",
                     file.c_str());
    } else if (alias.lack == Alias::noName) {
        std::fprintf(stderr,
                     "kxload: the folder of %s is not searched: its name holds ':', which "
                     "separates the folders of the search path\n",
                     file.c_str());
    }
    return alias.name;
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
