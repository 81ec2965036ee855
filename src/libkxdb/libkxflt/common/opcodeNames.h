// The names of the opcodes, for messages.
#pragma once

#include "base/export.h"

namespace flt {
constexpr int namedOpcodes = 126;
}

KX_API const char* const fltOpcodeNames[flt::namedOpcodes];

/// Gives a text that says so for an opcode outside the table.
KX_API const char* GetOpcodeName(int opcode);

namespace flt {

/// The name that the loader's own messages use: "undefined" for an opcode outside the table.
const char* opcodeName(int opcode);

}  // namespace flt
