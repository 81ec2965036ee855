#include "support/keyTableWriter.h"

#include <stdexcept>

#include "support/bytes.h"

namespace support {

KeyTableWriter& KeyTableWriter::add(std::uint64_t key, std::int32_t type, std::string_view bytes) {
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
    if (entries_.size() > maxEntries) throw std::length_error("too many entries for a key table");

    const auto count = static_cast<std::int32_t>(entries_.size());
    BigEndianBytes run = record(opcode_, 32 + 16 * entries_.size());
    run.put<std::int32_t>(4, 1).put<std::int32_t>(8, count).put<std::int32_t>(12, count);
    run.put<std::int32_t>(16, static_cast<std::int32_t>(data_.size()));
    std::size_t at = 32;
    for (const Entry& entry : entries_) {
        run.put<std::uint64_t>(at, entry.key);
        run.put<std::int32_t>(at + 8, entry.type).put<std::int32_t>(at + 12, entry.offset);
        at += 16;
    }

    for (std::size_t start = 0; start < data_.size(); start += bytesPerRecord) {
        const auto piece = std::string_view(data_).substr(start, bytesPerRecord);
        BigEndianBytes data = record(opcode_, 12 + piece.size());
        data.put<std::int32_t>(4, 2).put<std::int32_t>(8, static_cast<std::int32_t>(piece.size()));
        run.addBytes(data.putText(12, piece).str());
    }
    return run.str();
}

}  // namespace support
