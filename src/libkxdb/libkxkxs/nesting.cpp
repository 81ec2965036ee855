#include "libkxkxs/nesting.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "kx/loader.h"
#include "kx/memoryUse.h"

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
    std::size_t repeatedText = 0;
    std::size_t repeatedMemory = 0;
} load;

FileId idOf(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 ? FileId(status.st_dev, status.st_ino) : FileId();
}

bool hasRepeatedTooMuch() {
    return load.repeatedModels >= Nesting::maxRepeatedModels ||
           load.repeatedText >= Nesting::maxRepeatedText ||
           load.repeatedMemory >= Nesting::maxRepeatedMemory;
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
    if (isRepeat_) load.repeatedText += bytes;
}

kxNode* Nesting::loadModel(const char* name) const {
    kxdInitConverter(name);
    if (!isRepeat_) return kxdLoadFile(name);

    ++load.repeatedModels;
    const std::size_t spent = load.repeatedMemory;
    const std::size_t before = kxGetBytesInUse();
    kxNode* const model = kxdLoadFile(name);
    // The growth covers whatever the lists within this model have counted meanwhile.
    load.repeatedMemory = spent + std::max(kxGetBytesInUse(), before) - before;
    return model;
}

}  // namespace kxs
