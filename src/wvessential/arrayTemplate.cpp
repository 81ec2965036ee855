/*
 * Does the byte work of the gap buffer for elements known only by their size: growing the block,
 * moving the gap and letting it swallow deleted elements. The functions keep secondpart equal to
 * capacity minus length, which the template relies on to find a slot. Growing replaces the block,
 * so pointers into it do not survive.
 */
#include "wvessential/arrayTemplate.h"

#include <algorithm>
#include <bit>
#include <cstdio>

namespace {

// The highest power of two that 32 bits can hold; std::bit_ceil has no valid result beyond it.
constexpr std::uint32_t maxCapacity = 1U << 31;

char* slot(void* block, std::size_t index, std::size_t eltsize) {
    return static_cast<char*>(block) + index * eltsize;
}

void checkLength(const WVARR_Array* array) {
    WV_ASSERT(array);
    WV_ASSERT(array->length <= array->capacity);
}

void checkGap(const WVARR_Array* array) {
    WV_ASSERT(array->secondpart == array->capacity - array->length);
}

[[noreturn]] void failToGrow(const char* name, std::uint32_t capacity) {
    std::fprintf(stderr, "%sResize(%d): memory allocation failed.\n", name,
                 static_cast<int>(capacity));
    wvAssertionFailed("array->data", __FILE__, __LINE__, name);
}

// The gap keeps its position and widens.
void grow(WVARR_Array* array, std::uint32_t wanted, std::size_t eltsize, const char* name) {
    if (wanted > maxCapacity) failToGrow(name, wanted);
    const std::uint32_t newcap = std::bit_ceil(std::max(wanted, ARRAY_MIN_CAPACITY));
    WV_ASSERT(newcap >= ARRAY_MIN_CAPACITY);
    void* block = WVMEMMGR_Alloc(array->memmgr, newcap * eltsize);
    if (!block) failToGrow(name, newcap);

    if (array->data) {
        // A full array of 16 with 10 in front of the gap, asked for 17, gets 32 slots: the 6
        // behind go from slot 10 to slot 26, which leaves a gap of 16.
        const std::uint32_t behind = array->length - array->firstpart;
        std::memcpy(block, array->data, array->firstpart * eltsize);
        std::memcpy(slot(block, newcap - behind, eltsize),
                    slot(array->data, array->capacity - behind, eltsize), behind * eltsize);
        WVMEMMGR_Free(array->memmgr, array->data);
    }
    array->data = block;
    array->capacity = newcap;
    array->secondpart = newcap - array->length;
}

}  // namespace

void WVARR_UpCapacity(WVARR_Array* array, std::uint32_t wanted, std::size_t eltsize,
                      const char* name) {
    checkLength(array);
    if (array->capacity < wanted) grow(array, wanted, eltsize, name);
    checkGap(array);
}

void WVARR_MoveGap(WVARR_Array* array, std::size_t eltsize, std::uint32_t pos) {
    if (pos == array->firstpart) return;
    const std::uint32_t first = std::min(pos, array->firstpart);
    char* inFront = slot(array->data, first, eltsize);
    char* behind = slot(inFront, array->secondpart, eltsize);
    // With 4 elements in front of a gap of 6, a move to 7 brings three elements from slot 10 to
    // slot 4. A run longer than the gap overlaps its target, hence memmove.
    if (array->firstpart < pos) {
        std::memmove(inFront, behind, (pos - first) * eltsize);
    } else {
        std::memmove(behind, inFront, (array->firstpart - first) * eltsize);
    }
    array->firstpart = pos;
    checkGap(array);
}

void WVARR_Delete(WVARR_Array* array, std::uint32_t pos, std::uint32_t num, std::size_t eltsize) {
    if (num == 0) return;
    checkLength(array);
    // Added in 64 bits, so that a large sum cannot wrap round and pass.
    WV_ASSERT_AS(std::uint64_t{pos} + num <= array->length, "pos+num <= array->length");
    if (pos + num == array->firstpart || num == array->length) {
        array->firstpart = pos;  // the gap swallows the run where it lies
    } else {
        // The run then starts right behind the gap, and widening the gap removes it.
        WVARR_MoveGap(array, eltsize, pos);
    }
    array->length -= num;
    array->secondpart += num;
    checkGap(array);
}

void WVARR_Resize(WVARR_Array* array, std::uint32_t length, std::size_t eltsize, const char* name) {
    checkLength(array);
    if (length < array->length) {
        WVARR_Delete(array, length, array->length - length, eltsize);
        return;
    }
    // New elements must lie right behind the old ones, since the filling resize of the template
    // writes their slots without regard to the gap.
    WVARR_MoveGap(array, eltsize, array->length);
    WVARR_UpCapacity(array, length, eltsize, name);
    array->length = length;
    array->firstpart = length;
    array->secondpart = array->capacity - length;
    checkLength(array);
}
