#include "kx/file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <string_view>

#include "files/wholeFile.h"

namespace {

std::optional<std::string> searchPath;
thread_local const char* whyLastNotFound = nullptr;

std::string withSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

/// What a search meets at one place, with the words that tell a user why it does not take it.
enum class Finding { nothing, file, directory, special, denied, tooLong };

const char* whyNot(Finding finding) {
    switch (finding) {
        case Finding::directory: return "is a directory";
        case Finding::special: return "is not a regular file";
        case Finding::denied: return "permission denied";
        case Finding::tooLong: return "path too long";
        case Finding::nothing:
        case Finding::file: break;
    }
    return nullptr;
}

Finding examine(const std::string& candidate, std::size_t pathSize, int access) {
    struct stat status;
    if (stat(candidate.c_str(), &status) != 0) {
        if (errno == ENAMETOOLONG) return Finding::tooLong;
        return errno == EACCES ? Finding::denied : Finding::nothing;
    }
    if (S_ISDIR(status.st_mode)) return Finding::directory;
    if (!S_ISREG(status.st_mode)) return Finding::special;
    if (::access(candidate.c_str(), access) != 0) return Finding::denied;
    return candidate.size() < pathSize ? Finding::file : Finding::tooLong;
}

/// One search for a name, place by place, until it finds the file.
class Search {
public:
    Search(const char* name, std::size_t pathSize, int access)
        : pathSize_(pathSize), access_(access) {
        const std::string wanted = withSlashes(name ? name : "");
        if (wanted.empty() || tryPlace(wanted) || tryEachFolder(wanted)) return;
        const std::size_t slash = wanted.rfind('/');
        if (slash != std::string::npos) tryEachFolder(wanted.substr(slash + 1));
    }

    /// Empty when there is none.
    const std::string& found() const { return found_; }

    /// What stood at the first place where anything stood.
    Finding first() const { return first_; }

private:
    bool tryPlace(const std::string& candidate) {
        const Finding finding = examine(candidate, pathSize_, access_);
        if (first_ == Finding::nothing) first_ = finding;
        if (finding == Finding::file) found_ = candidate;
        return finding == Finding::file;
    }

    bool tryEachFolder(const std::string& name) {
        std::string_view folders = searchPath ? std::string_view(*searchPath) : "";
        while (!folders.empty()) {
            std::string folder(folders.substr(0, folders.find(':')));
            folders.remove_prefix(std::min(folder.size() + 1, folders.size()));
            if (folder.empty()) continue;
            if (!folder.ends_with('/')) folder += '/';
            if (tryPlace(withSlashes(folder) + name)) return true;
        }
        return false;
    }

    std::size_t pathSize_;
    int access_;
    Finding first_ = Finding::nothing;
    std::string found_;
};

}  // namespace

void kxFilePath(const char* folders) {
    searchPath = folders ? std::optional<std::string>(folders) : std::nullopt;
}

const char* kxGetFilePath() {
    return searchPath ? searchPath->c_str() : nullptr;
}

int kxFindFile(const char* name, std::span<char> path, int access) {
    whyLastNotFound = nullptr;
    if (path.empty()) return 0;
    const Search search(name, path.size(), access);
    std::copy_n(search.found().c_str(), search.found().size() + 1, path.data());
    if (search.found().empty()) whyLastNotFound = whyNot(search.first());
    return !search.found().empty();
}

const char* kxWhyNotFound() {
    return whyLastNotFound;
}

FILE* kxdOpenFile(const char* name) {
    char path[PATH_MAX];
    return kxFindFile(name, path, KxFileReadable) ? std::fopen(path, "rbe") : nullptr;
}

std::optional<std::string> kx::readWholeFile(const char* name) {
    return readFileStart(name, std::string::npos);
}

std::optional<std::string> kx::readFileStart(const char* name, std::size_t most) {
    const std::unique_ptr<FILE, int (*)(FILE*)> file(kxdOpenFile(name), std::fclose);
    struct stat status;
    if (!file || fstat(fileno(file.get()), &status) != 0) return std::nullopt;
    std::string bytes(std::min<std::size_t>(status.st_size, most), '\0');
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return std::nullopt;
    return bytes;
}
