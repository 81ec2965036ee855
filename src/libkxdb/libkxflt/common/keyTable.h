// The behaviour and sound palettes are stored as key tables: a header record that lists entries by
// key and type, then data records whose bytes form the one block that the entries point into.
#pragma once

#include <cstdint>

#include "base/export.h"
#include "libkxflt/common/keyTableEntry.h"

using fltKeyTableCloseFunc = void (*)(void* root);

struct fltKeyTable {
    std::int32_t maxEntries;
    std::int32_t numEntries;
    std::int32_t dataSize;
    void* root;
    fltKeyTableCloseFunc close;
    char* data;                 ///< `dataSize` bytes and then a NUL, so that every text in it ends
    fltKeyTableEntry* entries;  ///< in the order of `KeyCompare`
};

/// Reads the run of records that begins at `header`, in an image whose lengths have been checked.
/// Entries that the header has no room for are left out. Null when the data does not add up to the
/// size that the header gives.
KX_API fltKeyTable* fltKeyTableRead(const char* header);

/// The data of an entry; null when there is no such entry or it points outside the data block.
KX_API char* fltKeyTableFind(const fltKeyTable* table, std::uint64_t key, std::int32_t type);

/// Has `close` called with `root` when the table is closed, while its data is still there.
KX_API void fltKeyTableRoot(fltKeyTable* table, void* root, fltKeyTableCloseFunc close);
KX_API void* fltGetKeyTableRoot(const fltKeyTable* table);
KX_API char* fltGetKeyTableData(const fltKeyTable* table);

/// Frees the table. Takes null.
KX_API void fltKeyTableClose(fltKeyTable* table);

namespace flt {

/// For a reader that must tell a missing entry from a damaged one.
const fltKeyTableEntry* findKeyEntry(const fltKeyTable& table, std::uint64_t key,
                                     std::int32_t type);

}  // namespace flt
