// The bytes of the heap arena. A large scene is hundreds of thousands of small blocks, and the
// faults of their first touch would cost more than all else in a load, so they are cut from huge
// pages.
#pragma once

#include <cstdlib>

#include "memory/freeLists.h"

namespace kx {

/// Small blocks are kept for reuse when they are freed; large ones go back to the system.
class Pool {
public:
    /// Null when there is no room.
    void* allocate(std::size_t size) {
        if (size > largestPooled) return allocateLarge(size);
        if (void* kept = freeLists_.take(size)) return kept;
        return addRun(FreeLists::rounded(size)) ? freeLists_.take(size) : nullptr;
    }

    void deallocate(void* bytes, std::size_t size) {
        size > largestPooled ? std::free(bytes) : freeLists_.give(bytes, size);
    }

private:
    static constexpr std::size_t largestPooled = 64 << 10;

    static void* allocateLarge(std::size_t size);
    bool addRun(std::size_t blockSize);

    FreeLists freeLists_;
    char* next_ = nullptr;  // in the newest slab
    std::size_t room_ = 0;
};

}  // namespace kx
