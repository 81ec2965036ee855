// The key table that holds CAT data: a header record with sorted entries, further records of
// entries if it has no room for all, and data records that form the block they point into.
#pragma once

#include <array>
#include <cstdint>

#include "libkxflt/common/keyTableEntry.h"
#include "wvformats/fltstream.h"

struct FLTKEY_KeyTable {
    std::int16_t opcode;
    std::uint16_t length;         ///< of the header record
    std::array<char, 28> header;  ///< the start of that record's body, as stored
    char* data;
    fltKeyTableEntry* entries;
    /// These two are the header's figures, cut to the length of the run in bytes.
    std::int32_t numEntries;
    std::int32_t dataSize;
};

/// Reads the run of records with this opcode that the stream stands on, and leaves the stream
/// behind it. Entries and data that the run lacks are zeros; data that does not add up to the
/// header's figure is reported on standard output. Null when there is no memory.
KX_API FLTKEY_KeyTable* FLTKEY_ReadKeyTable(FltStream* stream, int opcode);
/// Takes null.
KX_API void FLTKEY_FreeKeyTable(FLTKEY_KeyTable* table);

KX_API int FLTKEY_NumKeys(const FLTKEY_KeyTable* table);
/// Null when there is no such entry, or it points outside the data block.
KX_API const char* FLTKEY_ValueForKey(const FLTKEY_KeyTable* table, std::uint64_t key, int type);

namespace wv {

/// The same value with a bound, the end of the data block. Where there is none, it has no bytes.
flt::Fields valueForKey(const FLTKEY_KeyTable* table, std::uint64_t key, int type);

}  // namespace wv
