/*
 * Reads a key table from a run of records into one owned structure, and looks up values in it by
 * key and type. A pass over a copy of the stream measures the run, which limits the sizes to
 * allocate. Then the entries are read and after them the data, in that order, because both move
 * the same stream. Values that a lookup gives point into the table's data block and last only as
 * long as the table.
 */
#include "wvformats/fltkeytable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "wvessential/wvassert.h"
#include "wvessential/wvsearch.h"

namespace {

using flt::Field;

namespace headerRecord {
// Offsets here and in pieceRecord count from the start of the record, its header included.
constexpr Field<std::int32_t> numEntries{12};
constexpr Field<std::int32_t> dataSize{16};
constexpr std::size_t entries = 48;
constexpr int maxEntries = 4092;
}  // namespace headerRecord

/// The records behind the header, whether of entries or of data.
namespace pieceRecord {
constexpr Field<std::int32_t> subtype{4};
constexpr Field<std::int32_t> byteCount{8};
constexpr std::size_t bytes = 12;
constexpr std::int32_t moreEntries = 3;  ///< a subtype
}  // namespace pieceRecord

// Cuts a figure from the file to the range from 0 to `room`: -5 gives 0, and 10 with room for 4
// gives 4. `room` is unsigned, so a caller's difference must not be negative; `filled` never
// passes the total, which ensures that.
std::int32_t countWithin(std::int32_t count, std::uint64_t room) {
    return static_cast<std::int32_t>(std::min<std::uint64_t>(std::max(count, 0), room));
}

template <class T>
T* allocateZeros(std::int32_t count) {
    // Asks for at least one element, because calloc may give null for a size of 0, and that would
    // look like a lack of memory.
    return static_cast<T*>(std::calloc(std::max(count, 1), sizeof(T)));
}

/// Looks ahead on a copy of the stream.
std::uint64_t lengthOfRun(FltStream stream, int opcode) {
    const std::uint64_t start = stream.offset;
    while (FLTSTR_NextRecord(&stream) == opcode && opcode != flt::op::none) continue;
    // The copy now stands behind the last record of the run, so the difference counts whole
    // records, headers included.
    return stream.offset - start;
}

void readEntries(FltStream* stream, int opcode, FLTKEY_KeyTable& table) {
    int filled = 0;
    const auto take = [&](std::size_t start, int announced) {
        const int count = countWithin(announced, table.numEntries - filled);
        for (int i = 0; i < count; ++i) {
            table.entries[filled++] = flt::readKeyEntry(wv::currentRecord(stream), start, i);
        }
        // Moves on even if no entry was taken, so a record that announces none cannot stall the
        // loop below.
        FLTSTR_NextRecord(stream);
    };
    // The header record gives only the table's total, so its full capacity is announced and then
    // cut to that total. Of 5000 entries, 4092 are taken here and 908 are left for further
    // records.
    take(headerRecord::entries, headerRecord::maxEntries);
    while (filled < table.numEntries && FLTSTR_OpCode(stream) == opcode) {
        const flt::Fields record = wv::currentRecord(stream);
        // A record of another subtype ends the entries and stays current, for readData to start
        // on.
        if (record.get(pieceRecord::subtype) != pieceRecord::moreEntries) return;
        take(pieceRecord::bytes, record.get(pieceRecord::byteCount) / int{flt::keyEntrySize});
    }
}

/// Returns the number of bytes that the records claim to hold.
std::int64_t readData(FltStream* stream, int opcode, FLTKEY_KeyTable& table) {
    // Wider than the counts it adds up, whose sum may pass 32 bits.
    std::int64_t announced = 0;
    int filled = 0;
    // A stream at its end keeps giving `none`, so without the second test an `opcode` of that
    // value would loop forever.
    for (int current = FLTSTR_OpCode(stream); current == opcode && current != flt::op::none;
         current = FLTSTR_NextRecord(stream)) {
        const std::int32_t byteCount = wv::currentRecord(stream).get(pieceRecord::byteCount);
        const int count = countWithin(byteCount, table.dataSize - filled);
        FLTSTR_CopyRecordData(stream, table.data + filled,
                              pieceRecord::bytes - flt::fltRecordHeader::size, count);
        // Advances by the claimed count, not by what the record held. If one claims 100 bytes and
        // holds 60, 40 zeros follow and the next piece still starts at 100.
        filled += count;
        announced += byteCount;
    }
    return announced;
}

}  // namespace

FLTKEY_KeyTable* FLTKEY_ReadKeyTable(FltStream* stream, int opcode) {
    const flt::Fields header = wv::currentRecord(stream);
    auto* table = allocateZeros<FLTKEY_KeyTable>(1);
    if (!table) return nullptr;
    table->opcode = header.get(flt::fltRecordHeader::opcode);
    table->length = header.get(flt::fltRecordHeader::length);
    FLTSTR_CopyRecordData(stream, table->header.data(), 0, table->header.size());

    // One entry to a byte leaves room for a run that lacks some. Going by the rest of the image
    // would let every one of a file's tables be as large as the file.
    const std::uint64_t room = lengthOfRun(*stream, opcode);
    const std::int32_t dataSize = header.get(headerRecord::dataSize);
    table->numEntries = countWithin(header.get(headerRecord::numEntries), room);
    table->dataSize = countWithin(dataSize, room);
    table->entries = allocateZeros<fltKeyTableEntry>(table->numEntries);
    table->data = allocateZeros<char>(table->dataSize);
    // The table was zeroed and free takes null, so it can be freed with either block missing.
    if (!table->entries || !table->data) {
        FLTKEY_FreeKeyTable(table);
        return nullptr;
    }
    readEntries(stream, opcode, *table);
    // Compares the figures as stored in the file, before either was cut to fit.
    if (readData(stream, opcode, *table) != dataSize) std::puts("KEYDATA -> KEYTABLE mismatch");
    return table;
}

void FLTKEY_FreeKeyTable(FLTKEY_KeyTable* table) {
    if (!table) return;
    std::free(table->data);
    std::free(table->entries);
    std::free(table);
}

int FLTKEY_NumKeys(const FLTKEY_KeyTable* table) {
    WV_ASSERT(table);
    return table->numEntries;
}

const char* FLTKEY_ValueForKey(const FLTKEY_KeyTable* table, std::uint64_t key, int type) {
    // The search needs entries sorted in the order of flt::KeyCompare. They are kept as the file
    // gives them and not sorted here.
    const wv::Place place = wv::search(FLTKEY_NumKeys(table), [&](std::uint32_t position) {
        return flt::KeyCompare(table->entries[position], {key, type, 0});
    });
    if (!place.found) return nullptr;
    const std::int32_t offset = table->entries[place.position].offset;
    // The offset comes from the file, so it is checked against the block. This vouches for the
    // first byte of the value, not for its length.
    return offset >= 0 && offset < table->dataSize ? table->data + offset : nullptr;
}

flt::Fields wv::valueForKey(const FLTKEY_KeyTable* table, std::uint64_t key, int type) {
    const char* value = FLTKEY_ValueForKey(table, key, type);
    // In a block of 100 bytes, a value at 60 gets 40 bytes, which may take in other values behind
    // it.
    return {value, value ? static_cast<std::size_t>(table->data + table->dataSize - value) : 0};
}
