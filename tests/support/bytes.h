// Builds the bytes of a binary file. The writers state their own offsets and share no layout with
// the loaders, so that a wrong offset on one side cannot hide behind the same one on the other.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/byteOrder.h"

namespace support {

/// Name the type at each call, as in `put<std::int16_t>(60, 1)`: it is the width of the field.
template <std::endian Order>
class BasicBytes {
public:
    /// Starts with `size` zeros.
    explicit BasicBytes(std::size_t size = 0) : bytes_(size, '\0') {}

    /// Writes at an offset, growing with zeros as needed.
    template <class T>
    BasicBytes& put(std::size_t offset, const std::type_identity_t<T>& value) {
        byteOrder::encode<Order>(room(offset, sizeof value), value);
        return *this;
    }

    BasicBytes& putText(std::size_t offset, std::string_view text) {
        text.copy(room(offset, text.size()), text.size());
        return *this;
    }

    template <class T>
    BasicBytes& add(const std::type_identity_t<T>& value) {
        return put<T>(size(), value);
    }

    BasicBytes& addBytes(std::string_view bytes) { return putText(size(), bytes); }

    std::size_t size() const { return bytes_.size(); }
    const std::string& str() const { return bytes_; }

private:
    char* room(std::size_t offset, std::size_t count) {
        if (bytes_.size() < offset + count) bytes_.resize(offset + count);
        return bytes_.data() + offset;
    }

    std::string bytes_;
};

using BigEndianBytes = BasicBytes<std::endian::big>;
using LittleEndianBytes = BasicBytes<std::endian::little>;

/// A .flt record of `length` bytes: its head, then zeros.
BigEndianBytes record(int opcode, std::size_t length);

/// The first `length` bytes of a .flt record, whose head then says that it has no more.
BigEndianBytes cut(const BigEndianBytes& record, std::size_t length);

/// Makes the file's folder if need be. Both throw when they fail.
void writeFile(const std::filesystem::path& path, std::string_view bytes);
std::string readFile(const std::filesystem::path& path);

}  // namespace support
