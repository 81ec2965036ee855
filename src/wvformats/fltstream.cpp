/*
 * Walks forward through flight records held in memory, either in a caller's buffer or in a file
 * read whole. The position is `offset`, from which `arrive` derives `record`: null when no whole
 * record starts there. Opcode, length and copies are read through that pointer, and the skip
 * functions are loops over FLTSTR_NextRecord. At the end the opcode reads as `none`, and the
 * stream stays there.
 */
#include "wvformats/fltstream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "wvessential/wvassert.h"

namespace {

namespace op = flt::op;
namespace head = flt::fltRecordHeader;

constexpr flt::Field<std::int32_t> formatRevision{12};

/// Makes the record at the stream's offset current, or ends the stream if no whole one is there.
void arrive(FltStream& stream) {
    const flt::Fields rest(stream.data + stream.offset, stream.length - stream.offset);
    const std::size_t length = rest.get(head::length);
    // A length must cover the record's own header and fit in the bytes that are left. The lower
    // bound also keeps the walk moving, since a length of 0 would leave the offset where it is.
    stream.record = length >= head::size && length <= rest.size() ? rest.data() : nullptr;
}

// Tells which records FLTSTR_SkipAncillary passes over. The ranges include both ends and go by
// number, so an opcode that falls between two ends counts without being named.
bool isAncillary(int opcode) {
    const auto within = [=](int first, int last) { return opcode >= first && opcode <= last; };
    switch (opcode) {
        case op::comment:
        case op::longId:
        case op::replicate:
        case op::doubleBoundingBox:
        case op::morphVertexList:
        case op::generalMatrix:
        case op::catData:
        case op::boundingHistogram: return true;
        default:
            return within(op::oldTranslate, op::boundingBox) ||
                   within(op::paletteVertex, op::vertexList) ||
                   within(op::doubleRotateAboutEdge, op::doublePut) ||
                   within(op::boundingSphere, op::oldBoundingHistogram);
    }
}

/// When this fails, errno says why.
bool readExactly(int file, char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t count = read(file, bytes, size);
        // A signal interrupted the read before any byte came, so the same request is repeated.
        if (count < 0 && errno == EINTR) continue;
        // The file ended early, which read does not treat as an error, so errno needs a reason for
        // the caller to print.
        if (count == 0) errno = EIO;
        if (count <= 0) return false;
        bytes += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

/// For a file that cannot be read: says why, from errno, and gives null.
FltStream* unreadable() {
    std::perror("Opening flight file");
    return nullptr;
}

/// Says why a file cannot be read, and says nothing when there is no memory for it.
FltStream* readWhole(int file) {
    struct stat status;
    if (fstat(file, &status) != 0) return unreadable();
    if (!S_ISREG(status.st_mode)) {
        // fstat succeeded and left no reason in errno, so one is chosen for the message.
        errno = S_ISDIR(status.st_mode) ? EISDIR : ESPIPE;
        return unreadable();
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    // An empty file still asks for one byte, because an allocator may answer a size of 0 with
    // null.
    auto* bytes = static_cast<char*>(WVMEMMGR_Alloc(nullptr, std::max<std::size_t>(size, 1)));
    if (!bytes) return nullptr;

    FltStream* stream = readExactly(file, bytes, size) ? FLTSTR_OpenMem(bytes, size) : unreadable();
    if (stream) {
        // From here FLTSTR_Close frees the bytes. It does so through the manager that
        // FLTSTR_OpenMem recorded, the default that null stood for in the allocation above.
        stream->flags |= FLTSTR_OWNS_DATA;
    } else {
        WVMEMMGR_Free(nullptr, bytes);
    }
    return stream;
}

}  // namespace

flt::Fields wv::currentRecord(const FltStream* stream) {
    WV_ASSERT(stream);
    // Fields without bytes stand for the end of the stream, so callers can ask for opcode and
    // length without testing for it.
    return stream->record ? flt::Record(stream->record) : flt::Fields(nullptr, 0);
}

// The data is not copied, so a caller's buffer must outlive the stream.
FltStream* FLTSTR_OpenMem(const void* data, std::size_t length) {
    WVMEMMGR_MemoryMgr* memmgr = WVMEMMGR_DefaultMemoryMgr();
    auto* stream = wv::allocate<FltStream>(memmgr);
    if (!stream) return nullptr;
    stream->memmgr = memmgr;
    stream->data = static_cast<const char*>(data);
    stream->length = length;
    arrive(*stream);
    if (FLTSTR_OpCode(stream) != op::none) stream->header = stream->record + head::size;
    return stream;
}

FltStream* FLTSTR_OpenFile(const char* path) {
    // Without O_NONBLOCK, a path that names a pipe would wait for a writer.
    const int file = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) return unreadable();
    FltStream* stream = readWhole(file);
    close(file);
    return stream;
}

void FLTSTR_Close(FltStream* stream) {
    if (!stream) return;
    // The data goes before the stream, which holds the manager needed to free it.
    if (stream->flags & FLTSTR_OWNS_DATA) {
        WVMEMMGR_Free(stream->memmgr, const_cast<char*>(stream->data));
    }
    WVMEMMGR_Free(stream->memmgr, stream);
}

int FLTSTR_OpCode(const FltStream* stream) {
    // The cast keeps opcodes from going negative: bits that read as -1 in 16 signed bits give
    // 65535.
    return static_cast<std::uint16_t>(wv::currentRecord(stream).get(head::opcode));
}

int FLTSTR_RecordLength(const FltStream* stream) {
    return static_cast<int>(wv::currentRecord(stream).size());
}

int FLTSTR_Depth(const FltStream* stream) {
    WV_ASSERT(stream);
    return stream->depth;
}

std::uint64_t FLTSTR_ByteOffset(const FltStream* stream) {
    WV_ASSERT(stream);
    return stream->offset;
}

WVMEMMGR_MemoryMgr* FLTSTR_MemoryMgr(const FltStream* stream) {
    WV_ASSERT(stream);
    return stream->memmgr;
}

int FLTSTR_Version(const FltStream* stream) {
    // `header` is set only if the first record is whole, which is what allows reading one at the
    // start of the data. The answer stays the same as the stream moves on.
    return stream && stream->header ? flt::Record(stream->data).get(formatRevision) : 0;
}

std::size_t FLTSTR_CopyRecordData(const FltStream* stream, void* buffer, std::size_t bodyOffset,
                                  std::size_t size) {
    const flt::Fields record = wv::currentRecord(stream);
    WV_ASSERT(buffer);
    // Cleared in full first, so whatever the record lacks reads as zeros. From a body of 20 bytes,
    // offset 8 and size 16 give 12 bytes copied and 4 zeros.
    std::memset(buffer, 0, size);
    // Without a record the size is 0, and subtracting the header from it would wrap around, so the
    // null test comes first.
    if (!stream->record || bodyOffset >= record.size() - head::size) return 0;
    const std::size_t count = std::min(size, record.size() - head::size - bodyOffset);
    std::memcpy(buffer, record.data() + head::size + bodyOffset, count);
    return count;
}

int FLTSTR_NextRecord(FltStream* stream) {
    const int left = FLTSTR_OpCode(stream);
    if (left == op::none) return op::none;
    stream->offset += FLTSTR_RecordLength(stream);
    arrive(*stream);
    // Depth changes on leaving a push or pop, not on reaching it. From depth 0, a push is at 0,
    // its child at 1, the matching pop at 1 and the record behind that at 0.
    if (stream->record) stream->depth += (left == op::push) - (left == op::pop);
    return FLTSTR_OpCode(stream);
}

int FLTSTR_SkipToOpCode(FltStream* stream, int opcode) {
    return FLTSTR_SkipUntil(stream, opcode, op::none);
}

// The opcodes must end with `none`. That is also what the stream gives at its end, so the search
// stops there at the latest. The current record is tested before the stream moves.
int FLTSTR_SkipUntil(FltStream* stream, int opcode, ...) {
    for (int current = FLTSTR_OpCode(stream);; current = FLTSTR_NextRecord(stream)) {
        va_list others;
        // Each pass uses up the argument list, so it is started again for each record.
        va_start(others, opcode);
        int wanted = opcode;
        while (wanted != current && wanted != op::none) wanted = va_arg(others, int);
        va_end(others);
        if (wanted == current) return current;
    }
}

int FLTSTR_SkipToRecord(FltStream* stream, int opcode, std::uint64_t byteOffset) {
    // The stream cannot go back, so the search gives up once it is past `byteOffset`, and the
    // stream stays on the record it reached.
    for (int current = FLTSTR_OpCode(stream); current != op::none && stream->offset <= byteOffset;
         current = FLTSTR_NextRecord(stream)) {
        if (current == opcode && stream->offset == byteOffset) return opcode;
    }
    return op::none;
}

int FLTSTR_SkipAncillary(FltStream* stream) {
    int passed = 0;
    for (;;) {
        // Moves before it tests, so the record that the stream stands on at the call is left
        // whatever its opcode.
        const int opcode = FLTSTR_NextRecord(stream);
        if (opcode == op::push) return passed | FLTSTR_AT_PUSH;
        if (opcode == op::pushSubface) return passed | FLTSTR_AT_PUSH_SUBFACE;
        if (opcode == op::pushAttribute) {
            passed |= FLTSTR_PASSED_ATTRIBUTES;
            // Stops on the closing record itself, which the next turn of the loop steps over.
            FLTSTR_SkipToOpCode(stream, op::popAttribute);
        } else if (!isAncillary(opcode)) {
            return passed;
        }
    }
}
