#include "libkxkxs/nesting.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace kxs {
namespace {

// The same for every name of a file.
using FileId = std::pair<dev_t, ino_t>;

// Nested lists come back in through the toolkit, so only a global can join them. It starts afresh
// with each outermost list.
struct Load {
    std::vector<FileId> open;
    std::set<FileId> seen;
    std::size_t repeatedModels = 0;
    std::size_t repeatedBytes = 0;
} load;

FileId idOf(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 ? FileId(status.st_dev, status.st_ino) : FileId();
}

bool hasRepeatedTooMuch() {
    return load.repeatedModels >= Nesting::maxRepeatedModels ||
           load.repeatedBytes >= Nesting::maxRepeatedBytes;
}

}  // namespace

Nesting::Nesting(const char* path) {
    const FileId file = idOf(path);
    isRepeat_ = !load.seen.insert(file).second;
    if (std::find(load.open.begin(), load.open.end(), file) != load.open.end()) {
        refusal_ = "includes itself";
    } else if (load.open.size() == maxDepth) {
        refusal_ = "is nested too deeply";
    } else if (isRepeat_ && hasRepeatedTooMuch()) {
        refusal_ = "is repeated too often";
    }
    load.open.push_back(file);
}

Nesting::~Nesting() {
    load.open.pop_back();
    if (load.open.empty()) load = {};
}

void Nesting::countText(std::size_t bytes) const {
    if (isRepeat_) load.repeatedBytes += bytes;
}

void Nesting::countModel() const {
    if (isRepeat_) ++load.repeatedModels;
}

}  // namespace kxs
