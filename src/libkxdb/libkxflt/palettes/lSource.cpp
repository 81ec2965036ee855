/*
 * Builds a toolkit light from two records: the bead in the scene and the palette entry that it
 * names by index. The entry is looked up in the file that owns the light palette, which may be
 * another than the bead's file. The bead decides whether the light is on, where it is and where it
 * points; the entry gives its colours, kind and cone. Without an entry the light has just the on
 * or off state from the bead.
 */
#include "libkxflt/palettes/lSource.h"

#include <string>

#include "kx/lightSource.h"
#include "kx/list.h"
#include "kx/notify.h"
#include "libkxflt/common/callbackMemory.h"
#include "libkxflt/common/gc.h"
#include "libkxflt/common/record.h"
#include "libkxflt/common/wvFile.h"

using namespace flt;

namespace {

namespace light {
constexpr Field<std::int32_t> paletteIndex{16};
constexpr Field<std::uint32_t> flags{24};
constexpr Field<std::array<double, 3>> position{32};
constexpr Field<float> yaw{56};
constexpr Field<float> pitch{60};

constexpr std::uint32_t enabled = 0x80000000;
constexpr std::uint32_t global = 0x40000000;
constexpr std::uint32_t exported = 0x10000000;
}  // namespace light

namespace entry {
// The values 0, 1 and 2 are those in the record, so the order must not change.
enum class Type : std::int32_t { Infinite, Local, Spot };

constexpr Field<std::int32_t> index{4};
constexpr Field<std::array<float, 3>> ambient{40};
constexpr Field<std::array<float, 3>> diffuse{56};
constexpr Field<std::array<float, 3>> specular{72};
constexpr Field<Type> type{88};
constexpr Field<float> spotExponent{132};
constexpr Field<float> spotCutoff{136};
}  // namespace entry

// The list holds whole palette records, so the search gets a function that reads the index of the
// entry at a position. That index, and not the position in the list, is what the bead names.
const char* findLtSrcPal(WvFile* file, Record bead) {
    const auto entryAt = [&](int position) {
        return static_cast<const char*>(kxGet(file->lightPalettes, position));
    };
    const auto indexAt = [&](int position) { return Record(entryAt(position)).get(entry::index); };
    const int count = kxGetNum(file->lightPalettes);
    return entryAt(file->lightIndex.findKey(bead.get(light::paletteIndex), count, indexAt));
}

kxVec3 makeLightDir(float yaw, float pitch) {
    kxMatrix turn;
    kxMakeEulerMat(turn, yaw, pitch, 0);
    // The unturned light points along +y, so yaw and pitch of 0 give (0, 1, 0).
    return turn.xformPt({0, 1, 0});
}

kxLightSource* defaultLight(Record bead) {
    kxLightSource* source = kxNewLSource();
    // The flag is tested for being clear: a bead without it still gets a light, but one that is
    // switched off.
    if (!(bead.get(light::flags) & light::enabled)) kxLSourceOff(source);
    return source;
}

kxLightSource* convLight(Record bead, Record palette, double unitMultiplier) {
    kxLightSource* source = defaultLight(bead);
    kxLSourceColor(source, KxColorAmbient, kxVec3::from(palette.get(entry::ambient)));
    kxLSourceColor(source, KxColorDiffuse, kxVec3::from(palette.get(entry::diffuse)));
    kxLSourceColor(source, KxColorSpecular, kxVec3::from(palette.get(entry::specular)));

    const kxVec3 direction = makeLightDir(bead.get(light::yaw), bead.get(light::pitch));
    // Scaled in double and narrowed afterwards, which keeps more precision for large coordinates.
    const kxVec3 place = kxVec3::from(kxVec3d::from(bead.get(light::position)) * unitMultiplier);
    // A type outside the three matches no case, and the light keeps the toolkit's position along
    // with the colours set above.
    switch (palette.get(entry::type)) {
        case entry::Type::Infinite:
            // A fourth component of 0 makes the position a direction, so the bead's place is not
            // used.
            kxLSourcePos(source, {direction.x, direction.y, direction.z, 0});
            break;
        case entry::Type::Spot:
            // A spot gets its direction and cone here, then its place from the local case below. A
            // local light has no use for the direction.
            kxSpotLSourceDir(source, direction);
            kxSpotLSourceCone(source, palette.get(entry::spotExponent),
                              palette.get(entry::spotCutoff));
            [[fallthrough]];
        case entry::Type::Local: kxLSourcePos(source, {place.x, place.y, place.z, 1}); break;
    }
    return source;
}

}  // namespace

kxLightSource* wvMakeLSource(WvFile* file, const char* record) {
    const Record bead(record);
    if (const char* palette = findLtSrcPal(paletteOwner(file, gc::lightSource), bead)) {
        // The unit multiplier is that of the bead's file, even when the palette is another file's,
        // because the position comes from the bead.
        return convLight(bead, Record(palette), file->unitMultiplier);
    }
    kxNotify(KxNotifyNotice, KxNotifyCheck, "  light source indexing missing palette member");
    kxNotify(KxNotifyNotice, KxNotifyMore, "    creating default light for %s",
             std::string(bead.text(bead::id)).c_str());
    return defaultLight(bead);
}

LIGHTSRCcb* wvSetLIGHTSRCcb(const char* record, kxNode* holder) {
    const Record bead(record);
    // The data is placed in the callback arena, and the flag bit is reduced to a plain true or
    // false.
    return toArena(LIGHTSRCcb{.paletteIndex = bead.get(light::paletteIndex),
                              .global = (bead.get(light::flags) & light::global) != 0,
                              .node = staticTransform(holder)});
}

bool flt::isExportedLight(const char* record) {
    // Any nonzero result of the mask converts to true.
    return Record(record).get(light::flags) & light::exported;
}
