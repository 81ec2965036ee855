// The one way to the fields of a .flt record, and of any other block of big-endian bytes.
//
// A layout is a set of named `Field` constants beside the code that it serves. A field that reaches
// beyond the end reads as zero, and writing it does nothing, so a short record needs no care.
#pragma once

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

    template <class T>
    bool has(Field<T> field) const {
        return field.offset <= size_ && sizeof(T) <= size_ - field.offset;
    }

    template <class T>
    T get(Field<T> field) const {
        return has(field) ? readBigEndian<T>(bytes_ + field.offset) : T{};
    }

    template <class T>
    void set(Field<T> field, const std::type_identity_t<T>& value) const {
        if (has(field)) writeBigEndian(bytes_ + field.offset, value);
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
