#include "libkxflt/common/image.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "kx/file.h"
#include "kx/notify.h"
#include "kx/ref.h"

namespace flt {
namespace {

constexpr std::size_t headSize = fltRecordHeader::size;

/// The record behind `head`; null if its length is impossible.
char* checkedNext(char* head, const char* end) {
    const MutableRecord record(head);
    const bool fits = !record.isEnd() && record.size() <= static_cast<std::size_t>(end - head);
    return fits ? head + record.size() : nullptr;
}

/// The record behind the vertices of a palette; null unless the chain leads exactly there.
char* behindVertexPalette(char* head, const char* end) {
    char* next = checkedNext(head, end);
    if (!next) return nullptr;

    const std::ptrdiff_t length = Record(head).get(vertexPalette::wholeLength);
    while (next && next - head < length) {
        // A scan could come to rest on a second palette in here, whose length nobody has checked.
        if (Record(next).opcode() == op::vertexPalette) return nullptr;
        next = checkedNext(next, end);
    }
    return next && next - head == length ? next : nullptr;
}

/// There must be room for one more head behind `end`.
void seal(char* image, char* end) {
    std::memset(end, 0, headSize);
    for (char* head = image; head < end;) {
        char* next = checkedNext(head, end);
        if (next && Record(head).opcode() == op::vertexPalette)
            next = behindVertexPalette(head, end);
        if (!next) {
            std::memset(head, 0, headSize);
            return;
        }
        head = next;
    }
}

bool opensWithHeader(const char* bytes, std::size_t size) {
    return Fields(bytes, size).get(fltRecordHeader::opcode) == op::header;
}

/// Null if the file cannot be read whole. A reference can name any file, so of one that does not
/// open with a header only the first bytes are read.
kx::Owned<char> readWhole(const char* path, std::size_t* size) {
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), std::fclose);
    struct stat status;
    if (!file || fstat(fileno(file.get()), &status) != 0) return nullptr;

    char head[headSize];
    *size = std::fread(head, 1, headSize, file.get());
    if (std::ferror(file.get())) return nullptr;
    if (opensWithHeader(head, *size)) *size = static_cast<std::size_t>(status.st_size);
    std::rewind(file.get());

    kx::Owned<char> bytes(static_cast<char*>(kxMalloc(*size + headSize, kxHeap)));
    if (!bytes || std::fread(bytes.get(), 1, *size, file.get()) != *size) return nullptr;
    return bytes;
}

}  // namespace

char* loadFltFile(const char* name, std::int64_t* size) {
    char path[fullPathSize];
    if (!name) return nullptr;
    if (!kxFindFile(name, path, KxFileReadable)) {
        if (const char* why = kxWhyNotFound()) {
            kxNotify(KxNotifyWarning, KxNotifyResource, "  could not find %s: %s", name, why);
        }
        return nullptr;
    }
    kxNotify(KxNotifyInfo, KxNotifyResource, "  loading file %s", path);

    std::size_t length = 0;
    kx::Owned<char> image = readWhole(path, &length);
    if (!image) {
        kxNotify(KxNotifyWarning, KxNotifyResource, "  could not access %s", path);
        return nullptr;
    }
    if (length == 0) {
        kxNotify(KxNotifyNotice, KxNotifyResource, "  %s is empty", path);
        return nullptr;
    }
    if (!opensWithHeader(image.get(), length)) {
        kxNotify(KxNotifyWarning, KxNotifyCheck, "  invalid Flight header in %s", path);
        return nullptr;
    }

    seal(image.get(), image.get() + length);
    *size = static_cast<std::int64_t>(length);
    return image.release();
}

}  // namespace flt
