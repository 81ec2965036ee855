// The one way to the fields of a .flt record, and of any other block of big-endian bytes.
//
// A layout is a set of named `Field` constants beside the code that it serves. A view that ends
// inside a field keeps every byte of it that it holds, so every number that it holds whole is kept,
// in a group of numbers too; only the bytes beyond its end read as zero, and a write never reaches
// them. So a short record needs no care.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "base/byteOrder.h"
#include "libkxflt/common/opcodes.h"

namespace flt {

/// A number, or a std::array of numbers, at a byte offset.
template <class T>
struct Field {
    std::size_t offset;

    /// The same field in element `index` of a table whose elements lie `stride` bytes apart.
    constexpr Field at(std::size_t index, std::size_t stride = sizeof(T)) const {
        return {offset + index * stride};
    }
};

/// Characters up to a NUL, or up to the end of the field if it has none.
struct TextField {
    std::size_t offset;
    std::size_t size = std::string_view::npos;  ///< by default, all the bytes that are left
};

/// A view of `size` bytes that belong to someone else. `Byte` is `char` or `const char`.
template <class Byte>
class BasicFields {
public:
    BasicFields(Byte* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    Byte* data() const { return bytes_; }
    std::size_t size() const { return size_; }

    /// Whether the view holds the whole field.
    template <class T>
    bool has(Field<T> field) const {
        return field.offset <= size_ && sizeof(T) <= size_ - field.offset;
    }

    /// Whether the view holds any byte of the field.
    template <class T>
    bool reaches(Field<T> field) const {
        return field.offset < size_;
    }

    // A field held in part goes byte by byte, in a loop of fixed length that stays inline: a call
    // here would make every reader pay for it, and most fields are held whole.
    template <class T>
    T get(Field<T> field) const {
        if (has(field)) return readBigEndian<T>(bytes_ + field.offset);
        std::array<char, sizeof(T)> bytes{};
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            if (field.offset + i < size_) bytes[i] = bytes_[field.offset + i];
        }
        return readBigEndian<T>(bytes.data());
    }

    /// Writes the bytes of the value that the view holds, and none beyond it.
    template <class T>
    void set(Field<T> field, const std::type_identity_t<T>& value) const {
        if (has(field)) return writeBigEndian(bytes_ + field.offset, value);
        std::array<char, sizeof(T)> bytes;
        writeBigEndian(bytes.data(), value);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            if (field.offset + i < size_) bytes_[field.offset + i] = bytes[i];
        }
    }

    /// The result is not always followed by a NUL.
    std::string_view text(TextField field) const {
        if (field.offset >= size_) return "";
        const auto whole = std::string_view(bytes_, size_).substr(field.offset, field.size);
        return whole.substr(0, whole.find('\0'));
    }

private:
    Byte* bytes_;
    std::size_t size_;
};

using Fields = BasicFields<const char>;
using MutableFields = BasicFields<char>;

/// The head of every record.
namespace fltRecordHeader {
constexpr Field<std::int16_t> opcode{0};
constexpr Field<std::uint16_t> length{2};  ///< of the whole record
constexpr std::size_t size = 4;
}  // namespace fltRecordHeader

/// A view of one record, as long as its head says. It trusts that length: make it only on the chain
/// of an image whose lengths have been checked.
template <class Byte>
class BasicRecord : public BasicFields<Byte> {
public:
    explicit BasicRecord(Byte* head)
        : BasicFields<Byte>(head,
                            readBigEndian<std::uint16_t>(head + fltRecordHeader::length.offset)) {}

    operator BasicRecord<const char>() const requires(!std::is_const_v<Byte>) {
        return BasicRecord<const char>(this->data());
    }

    /// `op::none` for a zero head.
    int opcode() const { return this->get(fltRecordHeader::opcode); }

    /// Whether this is the zero head at which every scan stops.
    bool isEnd() const { return this->size() < fltRecordHeader::size; }

    /// The record behind this one; a zero head is followed by itself.
    BasicRecord next() const { return BasicRecord(this->data() + this->size()); }
};

using Record = BasicRecord<const char>;
using MutableRecord = BasicRecord<char>;

/// Every bead begins with its name.
namespace bead {
constexpr TextField id{4, 8};
}

}  // namespace flt
