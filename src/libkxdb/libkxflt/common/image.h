// A .flt file in memory.
//
// An image is made safe when it is read, so that a scan needs no end: a zero head replaces the
// first record whose length is impossible, and another follows the last byte.
#pragma once

#include <cstdint>

#include "libkxflt/common/record.h"

namespace flt {

namespace vertexPalette {
/// Of the palette record and the vertices behind it. In a checked image it leads forward to a
/// record or to the end.
constexpr Field<std::uint32_t> wholeLength{4};
}  // namespace vertexPalette

/// Room for the whole path of a file that the search finds.
constexpr std::size_t fullPathSize = 256;

/// Finds a file on the search path and returns its checked image, to be freed with `kxDelete`.
/// Gives null for a file that is not there, and null with a message for one that is not found for
/// another reason, or is unreadable, empty or of another format.
char* loadFltFile(const char* name, std::int64_t* size);

}  // namespace flt
