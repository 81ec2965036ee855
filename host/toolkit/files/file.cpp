#include "kx/file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string_view>

#include "files/wholeFile.h"

namespace {

std::optional<std::string> searchPath;

std::string withSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

bool tryPath(const std::string& candidate, std::span<char> path, int access) {
    struct stat status;
    if (candidate.size() >= path.size() || stat(candidate.c_str(), &status) != 0 ||
        !S_ISREG(status.st_mode) || ::access(candidate.c_str(), access) != 0) {
        return false;
    }
    std::copy_n(candidate.c_str(), candidate.size() + 1, path.data());
    return true;
}

bool tryEachFolder(const std::string& name, std::span<char> path, int access) {
    std::string_view folders = searchPath ? std::string_view(*searchPath) : "";
    while (!folders.empty()) {
        std::string folder(folders.substr(0, folders.find(':')));
        folders.remove_prefix(std::min(folder.size() + 1, folders.size()));
        if (folder.empty()) continue;
        if (!folder.ends_with('/')) folder += '/';
        if (tryPath(withSlashes(folder) + name, path, access)) return true;
    }
    return false;
}

}  // namespace

void kxFilePath(const char* folders) {
    searchPath = folders ? std::optional<std::string>(folders) : std::nullopt;
}

const char* kxGetFilePath() {
    return searchPath ? searchPath->c_str() : nullptr;
}

int kxFindFile(const char* name, std::span<char> path, int access) {
    if (path.empty()) return 0;
    const std::string wanted = withSlashes(name ? name : "");
    path[0] = '\0';
    if (wanted.empty()) return 0;
    if (tryPath(wanted, path, access) || tryEachFolder(wanted, path, access)) return 1;
    const std::size_t slash = wanted.rfind('/');
    return slash != std::string::npos && tryEachFolder(wanted.substr(slash + 1), path, access);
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
