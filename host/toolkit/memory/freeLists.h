// Keeps freed bytes for the next request of about their size.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <new>

#include "memory/arena.h"

namespace kx {

/// Small sizes have a list for each multiple of the granule, and larger ones sixteen lists for each
/// doubling, so that rounding up wastes little.
class FreeLists {
public:
    /// How many bytes must be set aside for a request, if they are to be given to this later.
    static constexpr std::size_t rounded(std::size_t size) {
        const auto [step, shift] = classOf(size);
        return ((step + 1) << shift) * granule;
    }

    /// Null if none are kept.
    void* take(std::size_t size) {
        Chunk*& first = listFor(size);
        Chunk* const chunk = first;
        if (chunk) first = chunk->next;
        return chunk;
    }

    void give(void* bytes, std::size_t size) {
        Chunk*& first = listFor(size);
        first = new (bytes) Chunk{first};
    }

private:
    static constexpr int stepBits = 4;

    struct Chunk {
        Chunk* next;
    };

    struct SizeClass {
        std::size_t step;
        std::size_t shift;
    };

    static constexpr SizeClass classOf(std::size_t size) {
        const std::size_t lastGranule = (std::max(size, granule) - 1) / granule;
        const std::size_t shift = std::bit_width(lastGranule >> (stepBits + 1));
        return {lastGranule >> shift, shift};
    }

    Chunk*& listFor(std::size_t size) {
        const auto [step, shift] = classOf(size);
        return lists_[(shift << stepBits) + step];
    }

    std::array<Chunk*, std::numeric_limits<std::size_t>::digits << stepBits> lists_{};
};

}  // namespace kx
