#include <bitset>
#include <cstdlib>
#include <unordered_map>

#include "memory/arena.h"
#include "memory/pool.h"

namespace kx {
namespace {

#ifdef ZELVANE_SANITIZE
// One malloc for each allocation, so that the sanitizers see this memory as they see any other.
struct Source {
    void* allocate(std::size_t size) { return std::malloc(size); }
    void deallocate(void* bytes, std::size_t) { std::free(bytes); }
};
#else
using Source = Pool;
#endif

class HeapArena final : public Arena {
public:
    void* allocate(std::size_t size) override {
        isInUse = true;
        void* bytes = source_.allocate(size);
        if (bytes) bytesInUse_ += size;
        return bytes;
    }

    void deallocate(void* bytes, std::size_t size) override {
        source_.deallocate(bytes, size);
        bytesInUse_ -= size;
    }

    std::size_t bytesInUse() const override { return bytesInUse_; }

    void setMark(std::uintptr_t start, bool isLive) override {
        Marks* marks = findRegion(start);
        if (!marks) marks = &regions_[start / regionSize];
        (*marks)[start % regionSize / granule] = isLive;
        numMarks_ += isLive ? 1 : -1;
    }

    bool isMarked(std::uintptr_t start) override {
        const Marks* marks = findRegion(start);
        return marks && (*marks)[start % regionSize / granule];
    }

    std::size_t numMarks() const override { return numMarks_; }

    bool isInUse = false;

private:
    static constexpr std::size_t regionSize = 1 << 20;
    using Marks = std::bitset<regionSize / granule>;

    // Successive addresses are mostly neighbours, so the last region is tried first.
    Marks* findRegion(std::uintptr_t address) {
        const std::uintptr_t key = address / regionSize;
        if (last_ && lastKey_ == key) return last_;
        const auto found = regions_.find(key);
        if (found == regions_.end()) return nullptr;
        lastKey_ = key;
        return last_ = &found->second;
    }

    Source source_;
    std::unordered_map<std::uintptr_t, Marks> regions_;
    std::uintptr_t lastKey_ = 0;
    Marks* last_ = nullptr;
    std::size_t numMarks_ = 0;
    std::size_t bytesInUse_ = 0;
};

// Never destroyed: other statics may still release objects while the process exits.
HeapArena& heap() {
    static HeapArena& arena = *new HeapArena;
    return arena;
}

}  // namespace

Arena& heapArena() {
    return heap();
}

bool isHeapInUse() {
    return heap().isInUse;
}

}  // namespace kx
