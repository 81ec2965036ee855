#include <unistd.h>

#include <filesystem>
#include <string>

#include "wvcat/read/context.h"
#include "wvessential/wvexception.h"

namespace cat {
namespace {

constexpr flt::TextField referencedName{4, 200};

/// Each file of a chain of references takes some of the stack.
constexpr int maxOpenFiles = 256;

/// The one path by which a readable file is known, however it was named; empty if there is none.
std::string findFile(const Reading& reading, std::string name) {
    if (reading.findFile) {
        char found[CATLDR_PATH_SIZE + 1] = {};
        if (!reading.findFile(name.c_str(), "", found, R_OK)) return "";
        name = found;
    }
    std::error_code error;
    const std::filesystem::path path = std::filesystem::canonical(name, error);
    return is_regular_file(path, error) && access(path.c_str(), R_OK) == 0 ? path.string() : "";
}

/// Null for a file that is to be passed over. One that is still being read would never end, and
/// one that was read before has nothing to add but a second copy of each triangle.
FltStream* openNewFile(const Reading& reading, std::string_view name) {
    const std::string path = findFile(reading, std::string(name));
    int known;
    if (path.empty() || WVSTRTBL_StringExists(reading.pathsMet, path.c_str(), &known)) {
        return nullptr;
    }
    WVSTRTBL_DefineString(reading.pathsMet, path.c_str());

    FltStream* stream = FLTSTR_OpenFile(path.c_str());
    if (stream && std::string_view(stream->data, stream->length) == reading.firstImage) {
        FLTSTR_Close(stream);
        return nullptr;
    }
    return stream;
}

}  // namespace

void HandleExternalReference(CatIOContext& ctx) {
    Reading& reading = ctx.reading;
    if (reading.openFiles == maxOpenFiles) return;
    FltStream* stream = openNewFile(reading, wv::currentRecord(ctx.stream).text(referencedName));
    if (!stream) return;

    TIN_TinArray* tins = TIN_TinArrayNew(ctx.tins->memmgr);
    ctx.externalCats.append(tins);
    ++reading.openFiles;
    wv::finally([&] { ReadCat(reading, stream, 0, tins); }, [&] { FLTSTR_Close(stream); });
    --reading.openFiles;
}

}  // namespace cat
