// Numbers, and arrays of numbers, as files store them. Nothing here needs aligned bytes or depends
// on the order of the machine; the caller sees to it that sizeof(T) bytes are there.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace byteOrder {

/// Copies the bytes of one number between the order `Order` and the machine's, either way.
template <std::endian Order, std::size_t Size>
void copyNumber(void* to, const void* from) {
    using Word = std::conditional_t<Size == 2, std::uint16_t,
                                    std::conditional_t<Size == 4, std::uint32_t, std::uint64_t>>;
    if constexpr (Order == std::endian::native || Size == 1) {
        std::memcpy(to, from, Size);
    } else {
        static_assert(sizeof(Word) == Size);
        Word word;
        std::memcpy(&word, from, Size);
        if constexpr (Size == 2) word = __builtin_bswap16(word);
        if constexpr (Size == 4) word = __builtin_bswap32(word);
        if constexpr (Size == 8) word = __builtin_bswap64(word);
        std::memcpy(to, &word, Size);
    }
}

/// T is a number, an enumeration, or a std::array of either.
template <std::endian Order, class T>
T decode(const void* bytes) {
    T value;
    if constexpr (std::is_scalar_v<T>) {
        copyNumber<Order, sizeof(T)>(&value, bytes);
    } else {
        const auto* next = static_cast<const char*>(bytes);
#pragma GCC unroll 4  // so that a point or a colour stays in registers
        for (auto& element : value) {
            element = decode<Order, typename T::value_type>(next);
            next += sizeof element;
        }
    }
    return value;
}

template <std::endian Order, class T>
void encode(void* bytes, const T& value) {
    if constexpr (std::is_scalar_v<T>) {
        copyNumber<Order, sizeof(T)>(bytes, &value);
    } else {
        auto* next = static_cast<char*>(bytes);
        for (const auto& element : value) {
            encode<Order>(next, element);
            next += sizeof element;
        }
    }
}

}  // namespace byteOrder

template <class T>
T readBigEndian(const void* bytes) {
    return byteOrder::decode<std::endian::big, T>(bytes);
}

template <class T>
T readLittleEndian(const void* bytes) {
    return byteOrder::decode<std::endian::little, T>(bytes);
}

template <class T>
void writeBigEndian(void* bytes, const T& value) {
    byteOrder::encode<std::endian::big>(bytes, value);
}

template <class T>
void writeLittleEndian(void* bytes, const T& value) {
    byteOrder::encode<std::endian::little>(bytes, value);
}
