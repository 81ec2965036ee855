// A 3D Studio file is a tree of chunks: a 16-bit id, a 32-bit length that counts this head, the
// chunk's own fields, and then its children. All of it is little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/byteOrder.h"

namespace kit3ds {

/// Thrown by a read that would pass the end of its chunk.
struct Overrun {};

/// The part of a chunk that has not been read yet.
class Chunk {
public:
    static constexpr std::size_t headSize = 6;

    Chunk(std::uint16_t id, std::string_view bytes) : id_(id), rest_(bytes) {}

    std::uint16_t id() const { return id_; }

    template <class T>
    T read() {
        return readLittleEndian<T>(take(sizeof(T)).data());
    }

    /// A 16-bit count and that many records, each of which the file stores as a `Stored`.
    template <class Stored, class Convert>
    auto readArray(const Convert& convert) {
        const std::size_t count = read<std::uint16_t>();
        Chunk stored(id_, take(count * sizeof(Stored)));
        std::vector<decltype(convert(Stored{}))> records(count);
        for (auto& record : records) record = convert(stored.read<Stored>());
        return records;
    }

    /// Text up to a NUL, where it lies in the file's image.
    const char* readName() {
        const std::size_t length = rest_.find('\0');
        if (length == std::string_view::npos) throw Overrun();
        return take(length + 1).data();
    }

    /// None at the end. Bytes too few for a head are padding.
    std::optional<Chunk> readChild() {
        if (rest_.size() < headSize) return std::nullopt;
        const auto id = read<std::uint16_t>();
        const auto length = read<std::uint32_t>();
        if (length < headSize) throw Overrun();
        return Chunk(id, take(length - headSize));
    }

private:
    std::string_view take(std::size_t size) {
        if (size > rest_.size()) throw Overrun();
        const std::string_view taken = rest_.substr(0, size);
        rest_.remove_prefix(size);
        return taken;
    }

    std::uint16_t id_;
    std::string_view rest_;
};

}  // namespace kit3ds
