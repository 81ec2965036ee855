// A 3D Studio file is a tree of chunks: a 16-bit id, a 32-bit length that counts this head, the
// chunk's own fields, and then its children. All of it is little-endian.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "base/byteOrder.h"
#include "kit3ds/kit3ds.h"

namespace kit3ds {

/// The part of a chunk that has not been read yet.
///
/// Where the file ends before a chunk does, the chunk is cut, and what the file holds of it can
/// still be read. A read that meets the cut, a length shorter than a head or longer than what holds
/// it, or fields that pass their chunk's end, throws `Damage`: it names the innermost chunk at
/// fault, and the place where this chunk's reading stops.
class Chunk {
public:
    static constexpr std::size_t headSize = 6;

    /// The file as the chunk that holds its top chunk. Its length is not given, so a top chunk that
    /// runs past the file's end is cut, not bad.
    explicit Chunk(std::string_view file)
        : Chunk(0, file.data(), 0, file, std::numeric_limits<std::size_t>::max()) {}

    std::uint16_t id() const { return id_; }

    /// Where its head lies in the file.
    std::size_t offset() const { return head_; }

    template <class T>
    T read() {
        return readLittleEndian<T>(take(sizeof(T)).data());
    }

    /// A 16-bit count and that many records, each of which the file stores as a `Stored`.
    template <class Stored, class Convert>
    auto readArray(const Convert& convert) {
        std::vector<decltype(convert(Stored{}))> records;
        readArray<Stored>(convert, records);
        return records;
    }

    /// The same into `records`, which keeps those that the chunk holds whole where it holds fewer
    /// than its count says. The damage then lies at the first record that is not whole.
    template <class Stored, class Convert, class Record>
    void readArray(const Convert& convert, std::vector<Record>& records) {
        const std::size_t count = read<std::uint16_t>();
        const std::size_t held = std::min(count, rest_.size() / sizeof(Stored));
        const char* stored = take(held * sizeof(Stored)).data();
        records.reserve(records.size() + held);
        for (std::size_t i = 0; i < held; ++i, stored += sizeof(Stored)) {
            records.push_back(convert(readLittleEndian<Stored>(stored)));
        }
        if (held < count) take(sizeof(Stored));
    }

    /// Text up to a NUL, where it lies in the file's image.
    const char* readName() {
        const std::size_t length = rest_.find('\0');
        if (length == std::string_view::npos) fail(head_);
        return take(length + 1).data();
    }

    /// Passes over the fields that are not read. A chunk that the file's end cuts there is damaged,
    /// though every field that was read is whole.
    void skipRest() { take(unread_); }

    /// None at the end. Bytes too few for a head are padding, unless the file's end cuts them.
    std::optional<Chunk> readChild() {
        // A cut child takes all that the file holds, and the rest of this chunk is lost with it.
        if (cutChild_) throw Damage{*cutChild_, *cutChild_};
        if (rest_.size() < headSize) {
            if (rest_.size() < unread_) fail(rest_.empty() ? head_ : position());
            return std::nullopt;
        }
        const std::size_t head = position();
        const auto id = read<std::uint16_t>();
        const auto length = read<std::uint32_t>();
        if (length < headSize || length - headSize > unread_) throw Damage{head, head};

        const std::size_t size = length - headSize;
        const std::size_t held = std::min(size, rest_.size());
        const Chunk child(id, file_, head, rest_.substr(0, held), size);
        rest_.remove_prefix(held);
        unread_ -= size;
        if (held < size) cutChild_ = head;
        return child;
    }

private:
    Chunk(std::uint16_t id, const char* file, std::size_t head, std::string_view held,
          std::size_t size)
        : id_(id), file_(file), head_(head), rest_(held), unread_(size) {}

    std::size_t position() const { return rest_.data() - file_; }

    [[noreturn]] void fail(std::size_t chunk) const { throw Damage{chunk, position()}; }

    std::string_view take(std::size_t size) {
        if (size > rest_.size()) fail(head_);
        const std::string_view taken = rest_.substr(0, size);
        rest_.remove_prefix(size);
        unread_ -= size;
        return taken;
    }

    std::uint16_t id_;
    const char* file_;                     ///< the first byte of the file, from which offsets count
    std::size_t head_;                     ///< the offset of this chunk's head
    std::string_view rest_;                ///< what the file holds of the unread bytes
    std::size_t unread_;                   ///< how many unread bytes the length gives
    std::optional<std::size_t> cutChild_;  ///< the head of the child that the file's end cuts
};

}  // namespace kit3ds
