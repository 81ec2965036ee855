#include "memory/pool.h"

#include <sys/mman.h>

namespace kx {
namespace {

constexpr std::size_t hugePage = 2 << 20;
constexpr std::size_t slabSize = 4 * hugePage;
constexpr std::size_t runSize = 16 << 10;

}  // namespace

void* Pool::allocateLarge(std::size_t size) {
    if (size < hugePage) return std::malloc(size);
    void* bytes = nullptr;
    if (posix_memalign(&bytes, hugePage, size) != 0) return nullptr;
    madvise(bytes, size, MADV_HUGEPAGE);  // only a hint: small pages will do
    return bytes;
}

// Blocks of one size lie side by side in the order of their making, so that a pass over the nodes
// of a scene, or over its coordinates, reads memory straight through.
bool Pool::addRun(std::size_t blockSize) {
    const std::size_t length = std::max(blockSize, runSize - runSize % blockSize);
    if (length > room_) {
        void* slab = allocateLarge(slabSize);
        if (!slab) return false;
        next_ = static_cast<char*>(slab);
        room_ = slabSize;
    }
    for (std::size_t end = length; end > 0; end -= blockSize) {
        freeLists_.give(next_ + end - blockSize, blockSize);
    }
    next_ += length;
    room_ -= length;
    return true;
}

}  // namespace kx
