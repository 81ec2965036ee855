/*
 * Gathers entries and one block of data, and turns them into records only when asked for the text.
 * An entry refers to its data by an offset into the whole block, so cutting the block into records
 * leaves the offsets as they are. Both forms of output share the header, the entry layout and the
 * cutting into pieces.
 */
#include "support/keyTableWriter.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "support/bytes.h"

namespace support {
namespace {

constexpr std::int32_t dataSubtype = 2;
constexpr std::int32_t moreKeysSubtype = 3;

}  // namespace

KeyTableWriter& KeyTableWriter::add(std::uint64_t key, std::int32_t type, std::string_view bytes) {
    // The offset is read before addData lengthens the block: after "a.rgb" and its NUL, the next
    // entry starts at 6.
    return addEntry(key, type, static_cast<std::int32_t>(data_.size())).addData(bytes);
}

KeyTableWriter& KeyTableWriter::addText(std::uint64_t key, std::int32_t type,
                                        std::string_view text) {
    return add(key, type, std::string(text) + '\0');
}

KeyTableWriter& KeyTableWriter::addData(std::string_view bytes) {
    data_ += bytes;
    return *this;
}

KeyTableWriter& KeyTableWriter::addEntry(std::uint64_t key, std::int32_t type,
                                         std::int32_t offset) {
    entries_.push_back({key, type, offset});
    return *this;
}

std::string KeyTableWriter::records(std::size_t bytesPerRecord) const {
    // A record's length has 16 bits: 32 + 16 * 4093 = 65520 still fits, and one entry more would
    // make 65536.
    if (entries_.size() > maxEntries) throw std::length_error("too many entries for a key table");

    return headerRecord(32, entries_.size()) + pieceRecords(dataSubtype, data_, bytesPerRecord);
}

std::string KeyTableWriter::catRecords(std::size_t bytesPerRecord) const {
    const std::size_t inHeader = std::min<std::size_t>(entries_.size(), 4092);
    // With entries starting at 48, one fewer fits. The rest go out 64000 bytes at a time, which is
    // 4000 whole entries, so none is split between records.
    return headerRecord(48, inHeader) +
           pieceRecords(moreKeysSubtype, entryBytes(inHeader, entries_.size() - inHeader), 64000) +
           pieceRecords(dataSubtype, data_, bytesPerRecord);
}

std::string KeyTableWriter::headerRecord(std::size_t entriesStart, std::size_t count) const {
    // Counts the entries of the whole table, also those that catRecords puts after the header.
    const auto total = static_cast<std::int32_t>(entries_.size());
    BigEndianBytes header = record(opcode_, entriesStart + 16 * count);
    header.put<std::int32_t>(4, 1).put<std::int32_t>(8, total).put<std::int32_t>(12, total);
    header.put<std::int32_t>(16, static_cast<std::int32_t>(data_.size()));
    return header.putText(entriesStart, entryBytes(0, count)).str();
}

std::string KeyTableWriter::entryBytes(std::size_t first, std::size_t count) const {
    BigEndianBytes bytes;
    for (const Entry& entry : std::span(entries_).subspan(first, count)) {
        bytes.add<std::uint64_t>(entry.key);
        bytes.add<std::int32_t>(entry.type).add<std::int32_t>(entry.offset);
    }
    return bytes.str();
}

std::string KeyTableWriter::pieceRecords(std::int32_t subtype, std::string_view bytes,
                                         std::size_t bytesPerRecord) const {
    std::string run;
    // Empty input gives no record, and the last piece may be short. The step must be above zero
    // for the loop to advance, and at most 65523 for the length to fit.
    for (std::size_t start = 0; start < bytes.size(); start += bytesPerRecord) {
        const auto piece = bytes.substr(start, bytesPerRecord);
        BigEndianBytes next = record(opcode_, 12 + piece.size());
        next.put<std::int32_t>(4, subtype);
        next.put<std::int32_t>(8, static_cast<std::int32_t>(piece.size()));
        run += next.putText(12, piece).str();
    }
    return run;
}

}  // namespace support
