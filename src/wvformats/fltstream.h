// A forward cursor over the records of a .flt image in memory, which it never changes.
//
// The image need not have been checked: the stream ends at the first record that is shorter than a
// head or overruns the image. At the end the opcode is 0. A null stream fails an assertion, unless
// a function says that it takes one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/export.h"
#include "libkxflt/common/record.h"
#include "wvessential/wvmemorymgr.h"

constexpr std::uint32_t FLTSTR_OWNS_DATA = 1u << 31;

/// The bits that FLTSTR_SkipAncillary gives.
constexpr int FLTSTR_PASSED_ATTRIBUTES = 1;
constexpr int FLTSTR_AT_PUSH = 2;
constexpr int FLTSTR_AT_PUSH_SUBFACE = 4;

struct FltStream {
    WVMEMMGR_MemoryMgr* memmgr;
    const char* data;
    std::uint64_t length;
    std::uint64_t offset;
    int depth;
    const char* header;  ///< the body of the first record; null if there is none
    const char* record;  ///< the head of the current record; null at the end
    std::uint32_t flags;
};

/// The image stays the caller's, and must outlive the stream. Null when there is no memory.
KX_API FltStream* FLTSTR_OpenMem(const void* data, std::size_t length);
/// Reads a regular file whole. When it cannot, says why on standard error and gives null; when
/// there is no memory for it, gives null and says nothing.
KX_API FltStream* FLTSTR_OpenFile(const char* path);
/// Takes null.
KX_API void FLTSTR_Close(FltStream* stream);

KX_API int FLTSTR_OpCode(const FltStream* stream);
/// With the head; 0 at the end.
KX_API int FLTSTR_RecordLength(const FltStream* stream);
/// Pushes less pops stepped past. The step that ends the stream does not count, so a loop that
/// waits for a depth must also watch for the end.
KX_API int FLTSTR_Depth(const FltStream* stream);
/// Of the current record; at the end, just past the last whole one.
KX_API std::uint64_t FLTSTR_ByteOffset(const FltStream* stream);
KX_API WVMEMMGR_MemoryMgr* FLTSTR_MemoryMgr(const FltStream* stream);
/// The format revision; 0 for a null stream or one without records.
KX_API int FLTSTR_Version(const FltStream* stream);

/// Fills the buffer with the current record's body from `bodyOffset` on, and with zeros where the
/// body ends. Gives the number of bytes that came from the body.
KX_API std::size_t FLTSTR_CopyRecordData(const FltStream* stream, void* buffer,
                                         std::size_t bodyOffset, std::size_t size);

// These give the opcode that they stop at. A skip does not leave a record that matches.

KX_API int FLTSTR_NextRecord(FltStream* stream);
KX_API int FLTSTR_SkipToOpCode(FltStream* stream, int opcode);
/// To any of a list of opcodes that ends with 0.
KX_API int FLTSTR_SkipUntil(FltStream* stream, int opcode, ...);
/// To the record with this opcode at exactly this offset. If there is none, gives 0 and stops at
/// the first record beyond the offset.
KX_API int FLTSTR_SkipToRecord(FltStream* stream, int opcode, std::uint64_t byteOffset);

/// Steps past the current record and those that belong to it, such as comments and transforms.
KX_API int FLTSTR_SkipAncillary(FltStream* stream);

namespace wv {

/// The fields of the current record, by offsets from its head. At the end it has none.
flt::Fields currentRecord(const FltStream* stream);

}  // namespace wv
