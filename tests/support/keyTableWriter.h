// Writes a key table: the run of records that holds a sound palette, a behaviour palette or CAT
// data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace support {

class KeyTableWriter {
public:
    /// As many as the header record has room for.
    static constexpr std::size_t maxEntries = 4093;

    explicit KeyTableWriter(int opcode) : opcode_(opcode) {}

    /// Appends `bytes` to the data block, with an entry for them.
    KeyTableWriter& add(std::uint64_t key, std::int32_t type, std::string_view bytes);

    /// The same for a text and its NUL. A sound's file name is `addText(index, 0, name)`.
    KeyTableWriter& addText(std::uint64_t key, std::int32_t type, std::string_view text);

    /// Appends to the data block with no entry, and lists an entry with no data of its own.
    KeyTableWriter& addData(std::string_view bytes);
    KeyTableWriter& addEntry(std::uint64_t key, std::int32_t type, std::int32_t offset);

    /// The header record, then the data block in records of at most `bytesPerRecord` bytes of it.
    /// Throws when there are too many entries.
    std::string records(std::size_t bytesPerRecord = 60000) const;

    /// The form of CAT data: the entries begin 16 bytes later, and go on in further records.
    std::string catRecords(std::size_t bytesPerRecord = 60000) const;

private:
    struct Entry {
        std::uint64_t key;
        std::int32_t type;
        std::int32_t offset;
    };

    std::string headerRecord(std::size_t entriesStart, std::size_t count) const;
    std::string entryBytes(std::size_t first, std::size_t count) const;
    std::string pieceRecords(std::int32_t subtype, std::string_view bytes,
                             std::size_t bytesPerRecord) const;

    int opcode_;
    std::vector<Entry> entries_;
    std::string data_;
};

}  // namespace support
