/*
 * Stores, greys and looks up the materials of a file, whose palette is either one block of 64
 * entries or a list of records. Both kinds share one field layout, so the same functions grey and
 * decode them, only at different offsets. Conversion keeps pointers to the raw records, and a
 * lookup decodes from them on demand, once paletteOwner has named the file whose palette counts.
 */
#include "libkxflt/palettes/mTable.h"

#include "libkxflt/common/gc.h"
#include "libkxflt/common/wvFile.h"
#include "libkxflt/palettes/cTable.h"
#include "libkxflt/palettes/paletteList.h"

namespace flt {
namespace {

using Color = Field<std::array<float, 3>>;

/// The values of a material, which lie together in the same way in both kinds of palette.
struct MaterialLayout {
    constexpr explicit MaterialLayout(std::size_t at)
        : ambient{at},
          diffuse{at + 12},
          specular{at + 24},
          emissive{at + 36},
          shininess{at + 48},
          alpha{at + 52} {}

    Color ambient, diffuse, specular, emissive;
    Field<float> shininess, alpha;
};

namespace materialTable {
constexpr int entries = 64;
constexpr MaterialLayout entry(int index) {
    // Entries lie 184 bytes apart behind the first 4 bytes, so entry 1 has its ambient colour at
    // 188 and its alpha at 188 + 52 = 240.
    return MaterialLayout(4 + 184 * static_cast<std::size_t>(index));
}
}  // namespace materialTable

namespace materialRecord {
constexpr Field<std::int32_t> index{4};
constexpr MaterialLayout values(24);
}  // namespace materialRecord

// Each colour is read, converted and written back, while shininess and alpha stay as they are.
void makeGrey(MutableRecord record, const MaterialLayout& layout) {
    for (const Color field : {layout.ambient, layout.diffuse, layout.specular, layout.emissive}) {
        auto color = record.get(field);
        wvRgb2MonoDestructive(color.data());
        record.set(field, color);
    }
}

void MonoMaterials(MutableRecord table) {
    for (int i = 0; i < materialTable::entries; ++i) makeGrey(table, materialTable::entry(i));
}

void MonoMaterial(MutableRecord record) {
    makeGrey(record, materialRecord::values);
}

const WvMaterial* decode(Record record, const MaterialLayout& layout) {
    // One static object serves every lookup, so a caller that needs two materials at once must
    // copy the first.
    static WvMaterial material;
    material = {record.get(layout.ambient),   record.get(layout.diffuse),
                record.get(layout.specular),  record.get(layout.emissive),
                record.get(layout.shininess), record.get(layout.alpha)};
    return &material;
}

const WvMaterial* getTableEntry(const WvFile& file, int index) {
    // Only the upper bound is tested here, because fltGetMaterial has already refused negative
    // indices, which the cast in entry() would turn into huge offsets.
    if (!file.materialTable || index >= materialTable::entries) return nullptr;
    const Record table(file.materialTable);
    const MaterialLayout entry = materialTable::entry(index);
    // An entry is there when the table reaches into it, so that it keeps every value that it holds.
    return table.reaches(entry.ambient) ? decode(table, entry) : nullptr;
}

const WvMaterial* GetMaterial(WvFile& file, int index) {
    const char* record =
        PaletteList(file.materials, file.materialIndex, materialRecord::index).find(index);
    return record ? decode(Record(record), materialRecord::values) : nullptr;
}

}  // namespace
}  // namespace flt

using namespace flt;

int wvConvMatTable(char* record, int mono) {
    if (const WvFile* owner = paletteOwner(CurWvFile, gc::material); owner != CurWvFile) {
        // The owner's table is shared and `record` is not used, so nothing is greyed here.
        CurWvFile->materialTable = owner->materialTable;
        return 1;
    }
    CurWvFile->materialTable = record;
    if (mono) MonoMaterials(MutableRecord(record));
    return 1;
}

void fltAddMaterial(kxList* materials, char* record, int mono) {
    kxAdd(materials, record);
    if (mono) MonoMaterial(MutableRecord(record));
}

const WvMaterial* fltGetMaterial(WvFile* file, int index) {
    if (index < 0) return nullptr;
    WvFile* owner = paletteOwner(file, gc::material);
    // The owner's revision decides, since its records are the ones that get read.
    const WvMaterial* material = owner->formatRevision < revision::v15_1
                                     ? getTableEntry(*owner, index)
                                     : GetMaterial(*owner, index);
    if (!material) reportMissingMember("material", file, owner, index);
    return material;
}
