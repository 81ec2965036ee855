/*
 * Sets up one arena that a process shares with the children it forks. kxMultiprocess maps the
 * memory and builds the arena in it, sharedArena hands it out, and arenaAt finds the arena an
 * address belongs to. The lock, free lists, marks and counts lie inside the mapping next to the
 * blocks, so each process sees the same state, and pointers hold because a fork keeps the mapping
 * at its address. A child forked before kxMultiprocess has no part in it.
 */
#include <pthread.h>
#include <sys/mman.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <mutex>
#include <new>
#include <utility>

#include "kx/memory.h"
#include "memory/arena.h"
#include "memory/freeLists.h"

namespace kx {
namespace {

// A lock between processes, which a process that dies while holding it does not take with it.
class ProcessLock {
public:
    ProcessLock() {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
        // Without this, a process that dies inside the lock would leave the others waiting
        // forever.
        pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
        pthread_mutex_init(&mutex_, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }

    void lock() {
        // EOWNERDEAD still means that the lock is now held. The mutex has to be marked consistent
        // before it is unlocked, or every later attempt to lock it would fail.
        if (pthread_mutex_lock(&mutex_) == EOWNERDEAD) pthread_mutex_consistent(&mutex_);
    }

    void unlock() { pthread_mutex_unlock(&mutex_); }

private:
    pthread_mutex_t mutex_;
};

// This object is the whole mapping. Only the pages that are touched take up memory, so it can be
// generous, and rounds each size up to a power of two so that what is freed is soon used again.
class SharedArena final : public Arena {
public:
    void* allocate(std::size_t size) override {
        // This also keeps std::bit_ceil within its range, as a size with no power of two above it
        // would be undefined.
        if (size > capacity) return nullptr;
        void* chunk = takeChunk(std::bit_ceil(size));
        // Counts what was asked for, not the chunk: 3000 bytes take a chunk of 4096 but add 3000,
        // and deallocate subtracts the same.
        if (chunk) bytesInUse_ += size;
        return chunk;
    }

    // `size` must be the one given to allocate, since it alone tells which free list the chunk
    // goes to.
    void deallocate(void* bytes, std::size_t size) override {
        const std::lock_guard guard(lock_);
        freeLists_.give(bytes, std::bit_ceil(size));
        bytesInUse_ -= size;
    }

    std::size_t bytesInUse() const override { return bytesInUse_; }

    void setMark(std::uintptr_t start, bool isLive) override {
        if (isLive) {
            // Eight granules share a byte and no lock is held here, so the change must be atomic
            // or a neighbour's mark could be lost.
            markByte(start) |= markBit(start);
        } else {
            markByte(start) &= ~markBit(start);
        }
        // The -1 wraps to the largest std::size_t, and adding that takes one away. The count does
        // not look at the old bit, so a start must not be marked or cleared twice in a row.
        numMarks_ += isLive ? 1 : -1;
    }

    bool isMarked(std::uintptr_t start) override { return markByte(start) & markBit(start); }

    std::size_t numMarks() const override { return numMarks_; }

    // An address below `bytes_` wraps round to a huge offset, so one comparison checks both ends.
    bool contains(std::uintptr_t address) const { return offsetOf(address) < capacity; }

private:
    static constexpr std::size_t capacity = std::size_t{8} << 30;

    void* takeChunk(std::size_t size) {
        const std::lock_guard guard(lock_);
        if (void* kept = freeLists_.take(size)) return kept;
        const std::size_t rounded = FreeLists::rounded(size);
        // Written as a subtraction because `used_ + rounded` could overflow; `used_` never exceeds
        // the capacity.
        if (rounded > capacity - used_) return nullptr;
        return bytes_ + std::exchange(used_, used_ + rounded);
    }

    std::size_t offsetOf(std::uintptr_t address) const {
        return address - reinterpret_cast<std::uintptr_t>(bytes_);
    }

    std::atomic_ref<std::uint8_t> markByte(std::uintptr_t start) {
        // One bit for each granule: granule 21 is bit 5 of byte 2.
        return std::atomic_ref(marks_[offsetOf(start) / granule / 8]);
    }

    std::uint8_t markBit(std::uintptr_t start) const { return 1 << offsetOf(start) / granule % 8; }

    ProcessLock lock_;
    FreeLists freeLists_;
    std::size_t used_ = 0;
    std::atomic<std::size_t> numMarks_ = 0;
    std::atomic<std::size_t> bytesInUse_ = 0;
    std::uint8_t marks_[capacity / granule / 8];  // left alone: a new mapping is zeros already
    alignas(granule) char bytes_[capacity];
};

SharedArena* shared = nullptr;

}  // namespace

Arena* sharedArena() {
    return shared;
}

Arena& arenaAt(std::uintptr_t address) {
    return shared && shared->contains(address) ? *shared : heapArena();
}

}  // namespace kx

int kxMultiprocess() {
    if (kx::shared) return 1;
    if (kx::isHeapInUse()) return 0;
    void* mapping = mmap(nullptr, sizeof(kx::SharedArena), PROT_READ | PROT_WRITE,
                         MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED) return 0;
    // No parentheses or braces after the type: they would zero the whole object first and so touch
    // every page of it.
    kx::shared = new (mapping) kx::SharedArena;
    kxMemory::isMultiprocess_ = true;
    return 1;
}

void* kxGetSharedArena() {
    return kx::sharedArena();
}
