#include "kx/file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <string_view>

#include "files/wholeFile.h"

namespace {

std::optional<std::string> searchPath;

/// A search that found nothing: the name that it was given, and why, where anything stood in its
/// way.
struct Miss {
    std::string name;
    std::optional<std::string> why;
};
/// The last search of this thread that found nothing, until its name is found. A caller that hands
/// a name to a loader learns from it why the loader did not find that name.
thread_local std::optional<Miss> lastMiss;
/// Whether that was the last search of all.
thread_local bool lastSearchMissed = false;

std::string withSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

/// What a search meets at one place. `refused` is what the system would not let it see or take, for
/// the reason in `error`.
struct Finding {
    enum Kind { nothing, file, directory, special, tooLong, refused };

    Kind kind = nothing;
    int error = 0;
};

/// The words that tell a user why the search does not take what it found. The system's own reasons
/// are given as it words them, but in lower case, as the others are.
std::optional<std::string> whyNot(Finding finding) {
    switch (finding.kind) {
        case Finding::directory: return "is a directory";
        case Finding::special: return "is not a regular file";
        case Finding::tooLong: return "path too long";
        case Finding::refused: break;
        case Finding::nothing:
        case Finding::file: return std::nullopt;
    }
    if (finding.error == EACCES) return "permission denied";
    // A file system may give a number that the C library has no words for.
    const char* words = strerrordesc_np(finding.error);
    std::string why = words ? words : "error " + std::to_string(finding.error);
    if (!why.empty()) why.front() = static_cast<char>(std::tolower(why.front()));
    return why;
}

Finding refusal(int error) {
    if (error == ENAMETOOLONG) return {Finding::tooLong};
    // Both say only that nothing stands there: not the file, nor a folder on the way to it.
    if (error == ENOENT || error == ENOTDIR) return {Finding::nothing};
    return {Finding::refused, error};
}

Finding examine(const std::string& candidate, std::size_t pathSize, int access) {
    struct stat status;
    if (stat(candidate.c_str(), &status) != 0) return refusal(errno);
    if (S_ISDIR(status.st_mode)) return {Finding::directory};
    if (!S_ISREG(status.st_mode)) return {Finding::special};
    if (::access(candidate.c_str(), access) != 0) return refusal(errno);
    return {candidate.size() < pathSize ? Finding::file : Finding::tooLong};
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
        if (first_.kind == Finding::nothing) first_ = finding;
        if (finding.kind == Finding::file) found_ = candidate;
        return finding.kind == Finding::file;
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
    Finding first_;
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
    const std::string_view sought = name ? name : "";
    std::optional<std::string> why;
    if (!path.empty()) {
        const Search search(name, path.size(), access);
        std::copy_n(search.found().c_str(), search.found().size() + 1, path.data());
        if (!search.found().empty()) {
            lastSearchMissed = false;
            if (lastMiss && lastMiss->name == sought) lastMiss.reset();
            return 1;
        }
        why = whyNot(search.first());
    }
    lastSearchMissed = true;
    lastMiss = Miss{std::string(sought), std::move(why)};
    return 0;
}

const char* kxWhyNotFound() {
    return lastSearchMissed && lastMiss->why ? lastMiss->why->c_str() : nullptr;
}

const char* kxWhyNotFoundFor(const char* name) {
    if (!lastMiss || !lastMiss->why || lastMiss->name != (name ? name : "")) return nullptr;
    return lastMiss->why->c_str();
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
