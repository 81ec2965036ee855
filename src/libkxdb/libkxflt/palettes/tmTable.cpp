/*
 * Finds a texture-mapping record by the index it states, in the palette of the file that
 * paletteOwner names.
 */
#include "libkxflt/palettes/tmTable.h"

#include "libkxflt/common/gc.h"
#include "libkxflt/common/wvFile.h"
#include "libkxflt/palettes/paletteList.h"

using namespace flt;

namespace {

constexpr Field<std::int32_t> mappingIndex{8};

const char* FindTexMap(WvFile& file, int index) {
    return PaletteList(file.texMaps, file.texMapIndex, mappingIndex).find(index);
}

}  // namespace

const char* fltFindTexMap(WvFile* file, int index) {
    if (index < 0) return nullptr;
    // Mappings go with the textures: the same flag decides whose palette is used for both.
    WvFile* owner = paletteOwner(file, gc::texture);
    const char* record = FindTexMap(*owner, index);
    if (!record) reportMissingMember("tex. map", file, owner, index);
    return record;
}
