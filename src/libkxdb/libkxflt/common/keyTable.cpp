/*
 * Reads a key table from a run of records into memory of its own and looks entries up by binary
 * search. readKeyTable checks the data size first, then allocates, sorts the entries and joins the
 * data pieces into one block. Entries hold offsets into that block, and fltKeyTableFind checks
 * them at lookup, not at reading. The table owns its data and entries, while the root is left to
 * the close callback.
 */
#include "libkxflt/common/keyTable.h"

#include <algorithm>
#include <string_view>

#include "libkxflt/common/linkMemory.h"
#include "libkxflt/common/record.h"

namespace flt {
namespace {

namespace headerRecord {
constexpr Field<std::int32_t> maxEntries{8};
constexpr Field<std::int32_t> numEntries{12};
constexpr Field<std::int32_t> dataSize{16};
constexpr std::size_t entries = 32;
}  // namespace headerRecord

namespace dataRecord {
constexpr Field<std::int32_t> byteCount{8};
constexpr std::size_t bytes = 12;
}  // namespace dataRecord

/// A stored count of items, cut to what the record holds from `start` on.
int countWithin(Record record, Field<std::int32_t> count, std::size_t start, std::size_t itemSize) {
    // With 16-byte items from byte 32, a record of 80 bytes has room for 3: a stored count of 5
    // becomes 3, and -1 becomes 0. A record that ends before the start has room for none, and the
    // test keeps the unsigned subtraction from wrapping.
    const std::size_t room = record.size() > start ? (record.size() - start) / itemSize : 0;
    return std::clamp(record.get(count), 0, static_cast<int>(room));
}

// Data records carry the same opcode as the header, so the run ends at the first record of another
// kind or at the end of the image. Pieces without bytes are skipped.
template <class Visit>
void forEachDataPiece(Record header, Visit visit) {
    for (Record record = header.next(); !record.isEnd() && record.opcode() == header.opcode();
         record = record.next()) {
        const int size = countWithin(record, dataRecord::byteCount, dataRecord::bytes, 1);
        if (size > 0) visit(std::string_view(record.data() + dataRecord::bytes, size));
    }
}

// The sum is never negative, so a negative stored size always fails here and cannot reach the
// allocation. The 64-bit total keeps many pieces from overflowing the comparison.
bool dataAddsUp(Record header) {
    std::int64_t total = 0;
    forEachDataPiece(header, [&](std::string_view piece) { total += std::ssize(piece); });
    return total == header.get(headerRecord::dataSize);
}

// Makes the same walk as dataAddsUp, so the pieces fill exactly dataSize bytes and the NUL lands
// in the one extra byte.
void readData(Record header, fltKeyTable& table) {
    char* end = table.data;
    forEachDataPiece(header, [&](std::string_view piece) { end += piece.copy(end, piece.size()); });
    *end = '\0';
}

bool comesBefore(const fltKeyTableEntry& a, const fltKeyTableEntry& b) {
    return KeyCompare(a, b) < 0;
}

void readEntries(Record header, fltKeyTable& table) {
    for (int i = 0; i < table.numEntries; ++i) {
        table.entries[i] = readKeyEntry(header, headerRecord::entries, i);
    }
    // findKeyEntry searches by halves and needs this order. Among entries with equal key and type,
    // the sort does not fix which comes first.
    std::sort(table.entries, table.entries + table.numEntries, comesBefore);
}

template <class T>
T* allocate(std::size_t count) {
    return static_cast<T*>(IMM_getmemoryz(count * sizeof(T)));
}

fltKeyTable* readKeyTable(Record header) {
    // Checked first, so that the size is never more than the file can fill.
    if (!dataAddsUp(header)) return nullptr;
    // The zeroed block leaves close and the pointers null, so fltKeyTableClose can also take a
    // table that is only half built.
    auto* table = allocate<fltKeyTable>(1);
    if (!table) return nullptr;

    using namespace headerRecord;
    table->maxEntries = header.get(maxEntries);
    table->numEntries = countWithin(header, numEntries, entries, keyEntrySize);
    table->dataSize = header.get(dataSize);
    table->data = allocate<char>(static_cast<std::size_t>(table->dataSize) + 1);
    // At least one entry is requested even for an empty table, so that null here can only mean a
    // lack of memory.
    table->entries = allocate<fltKeyTableEntry>(std::max(table->numEntries, 1));
    if (!table->data || !table->entries) {
        fltKeyTableClose(table);
        return nullptr;
    }
    readEntries(header, *table);
    readData(header, *table);
    return table;
}

}  // namespace

const fltKeyTableEntry* findKeyEntry(const fltKeyTable& table, std::uint64_t key,
                                     std::int32_t type) {
    // The offset of 0 is a filler, as KeyCompare looks only at key and type.
    const fltKeyTableEntry wanted{key, type, 0};
    auto* end = table.entries + table.numEntries;
    const auto* found = std::lower_bound(table.entries, end, wanted, comesBefore);
    // The search stops at the first entry not less than the wanted one, which may be a different
    // key, hence the second comparison.
    return found != end && KeyCompare(*found, wanted) == 0 ? found : nullptr;
}

}  // namespace flt

fltKeyTable* fltKeyTableRead(const char* header) {
    return flt::readKeyTable(flt::Record(header));
}

char* fltKeyTableFind(const fltKeyTable* table, std::uint64_t key, std::int32_t type) {
    const fltKeyTableEntry* entry = flt::findKeyEntry(*table, key, type);
    // With a dataSize of 10, offsets 0 to 9 pass; 10 would point at the added NUL and is refused.
    if (!entry || entry->offset < 0 || entry->offset >= table->dataSize) return nullptr;
    return table->data + entry->offset;
}

// A root set earlier is overwritten without its close function being called.
void fltKeyTableRoot(fltKeyTable* table, void* root, fltKeyTableCloseFunc close) {
    table->root = root;
    table->close = close;
}

void* fltGetKeyTableRoot(const fltKeyTable* table) {
    return table->root;
}

char* fltGetKeyTableData(const fltKeyTable* table) {
    return table->data;
}

void fltKeyTableClose(fltKeyTable* table) {
    if (!table) return;
    if (table->close) table->close(table->root);
    IMM_freememory(table->data);
    IMM_freememory(table->entries);
    IMM_freememory(table);
}
