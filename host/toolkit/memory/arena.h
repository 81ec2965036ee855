// Where bytes come from: the heap, or one mapping that forked processes share.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx {

/// Every allocation starts at a multiple of this.
inline constexpr std::size_t granule = 16;

/// Besides handing out bytes, an arena keeps a mark for each address at which a counted allocation
/// starts. The marks are bits, kept apart from the bytes: asking about a pointer reads nothing near
/// it, and a leak checker finds no pointer in them.
class Arena {
public:
    /// Null when there is no room.
    virtual void* allocate(std::size_t size) = 0;
    virtual void deallocate(void* bytes, std::size_t size) = 0;
    virtual std::size_t bytesInUse() const = 0;

    virtual void setMark(std::uintptr_t start, bool isLive) = 0;
    virtual bool isMarked(std::uintptr_t start) = 0;
    virtual std::size_t numMarks() const = 0;

protected:
    ~Arena() = default;
};

Arena& heapArena();

/// Null until kxMultiprocess has made it.
Arena* sharedArena();

/// The shared arena if the address lies in it, and otherwise the heap.
Arena& arenaAt(std::uintptr_t address);

/// Whether the heap has ever been allocated from.
bool isHeapInUse();

}  // namespace kx
