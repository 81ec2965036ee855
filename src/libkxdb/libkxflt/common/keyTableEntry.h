// What the key tables of the palettes and those of CAT terrain have in common.
#pragma once

#include <cstddef>
#include <cstdint>

#include "libkxflt/common/record.h"

struct fltKeyTableEntry {
    std::uint64_t key;
    std::int32_t type;
    std::int32_t offset;  ///< as stored, so it may lie outside the data block
};

namespace flt {

constexpr std::size_t keyEntrySize = 16;

/// Entry `index` of the list that begins at byte `start` of a record.
inline fltKeyTableEntry readKeyEntry(Fields record, std::size_t start, std::size_t index) {
    const std::size_t at = start + index * keyEntrySize;
    return {record.get(Field<std::uint64_t>{at}), record.get(Field<std::int32_t>{at + 8}),
            record.get(Field<std::int32_t>{at + 12})};
}

/// -1, 0 or 1: by key, then by type.
inline int KeyCompare(const fltKeyTableEntry& a, const fltKeyTableEntry& b) {
    if (a.key != b.key) return a.key < b.key ? -1 : 1;
    if (a.type != b.type) return a.type < b.type ? -1 : 1;
    return 0;
}

}  // namespace flt
