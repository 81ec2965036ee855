/*
 * Turns the bytes of a face or light-point record into a `PolyState`, by way of tables of byte
 * offsets and bit masks. A face goes through `FaceReader`, which settles what depends on the
 * format revision, while a light point is read at the same offsets for every revision. Values are
 * stored even where they do not apply, and the flags set after them tell which ones count.
 * `CurWvFile` supplies the unit scale and, for faces, the revision, so it must be the file that
 * the record belongs to.
 */
#include "libkxflt/geom/faceRecords.h"

#include "kx/notify.h"
#include "libkxflt/common/settings.h"
#include "libkxflt/common/wvFile.h"
#include "libkxflt/geom/drapedAdapters.h"

namespace flt {
namespace {

/// Where a face keeps one of its two colours.
struct ColorLayout {
    // The colour before 15.1, unless packed. Before 14.2 its value also tells whether there is a
    // colour.
    Field<std::uint16_t> nameIndex;
    Field<std::uint32_t> packed;
    Field<std::uint32_t> index;  ///< from 15.1
    // Set in the face's flags when this colour is missing; consulted from 14.2 on.
    std::uint32_t absentFlag;
};

namespace face {
constexpr Field<std::uint8_t> drawType{18};
constexpr Field<std::uint8_t> billboardTemplate{25};
constexpr Field<std::int16_t> detailIndex{26};
constexpr Field<std::int16_t> textureIndex{28};
constexpr Field<std::int16_t> materialIndex{30};
constexpr Field<std::int16_t> surfaceMaterialCode{32};
constexpr Field<std::int16_t> featureId{34};
constexpr Field<std::int32_t> irMaterialCode{36};
constexpr Field<std::uint16_t> transparency{40};
constexpr Field<std::uint32_t> flags{44};       ///< from 14.2
constexpr Field<std::uint8_t> lightMode{48};    ///< from 14.2
constexpr Field<std::int16_t> texMapIndex{64};  ///< from 15.1
// Read as: 16-bit index at byte 20, packed colour at 56, 32-bit index at 68, and the flag for
// "none".
constexpr ColorLayout primary{{20}, {56}, {68}, 0x40000000};
constexpr ColorLayout alternate{{22}, {60}, {72}, 0x20000000};

constexpr std::uint32_t packedFlag = 0x10000000;
constexpr std::uint32_t hiddenFlag = 0x04000000;  ///< from 15.1

// The order is that of the stored byte: 0 is flat, 3 is lit and shaded.
enum LightMode { flat, shaded, lit, litAndShaded };

constexpr double fullTransparency = 65535;
constexpr int firstRevisionWithDetail = 12;
}  // namespace face

namespace lightPoint {
constexpr Field<std::int16_t> surfaceMaterialCode{12};
constexpr Field<std::int16_t> featureId{14};
constexpr Field<std::uint32_t> backColor{16};
constexpr Field<std::int32_t> displayMode{20};
constexpr Field<float> intensity{24};
constexpr Field<float> backIntensity{28};
constexpr Field<float> minDefocus{32};
constexpr Field<float> maxDefocus{36};
constexpr Field<std::int32_t> fadingMode{40};
constexpr Field<std::int32_t> fogPunchMode{44};
constexpr Field<std::int32_t> rangeMode{52};
constexpr Field<float> minPixelSize{56};
constexpr Field<float> maxPixelSize{60};
constexpr Field<float> actualSize{64};
constexpr Field<std::array<float, 4>> fading{68};
constexpr Field<float> fogScalar{84};
constexpr Field<float> sizeDiffThreshold{92};
constexpr Field<std::int32_t> directionality{96};
constexpr Field<std::array<float, 5>> shape{100};
constexpr Field<float> period{120};
constexpr Field<float> phaseDelay{124};
constexpr Field<float> timeOn{128};
constexpr Field<float> significance{132};
constexpr Field<std::uint32_t> flags{140};
// The end of the longest read, at byte 156. It is the one field whose presence is tested before it
// is read.
constexpr Field<std::array<float, 3>> axis{144};

constexpr std::uint32_t noBackColorFlag = 0x40000000;
constexpr std::uint32_t sizeModeFlag = 0x00800000;
// The position decides the mode, so reordering these changes the result of `animationMode`.
constexpr std::array<std::uint32_t, 3> animationFlags{0x00400000, 0x00200000, 0x00100000};
constexpr std::uint32_t alignFlag = 0x00080000;
constexpr int qualityShift = 17;
constexpr std::uint32_t qualityMask = 3;

/// By directionality.
constexpr std::array drawTypes{drawType::omnidirectionalLight, drawType::unidirectionalLight,
                               drawType::bidirectionalLight};
}  // namespace lightPoint

/// The fields of a face whose place or meaning depends on the format revision.
class FaceReader {
public:
    // `since` reads `revision_`, so that member must stay declared ahead of `flags_` and
    // `lightMode_`. Before 14.2 the flags count as 0 and the face as lit, which makes such a face
    // neither packed nor shaded.
    FaceReader(Record record, int formatRevision)
        : record_(record),
          revision_(formatRevision),
          flags_(since(revision::v14_2) ? record.get(face::flags) : 0),
          lightMode_(since(revision::v14_2) ? record.get(face::lightMode) : int{face::lit}) {}

    std::uint32_t GetPolyColor1() const { return color(face::primary); }
    std::uint32_t GetPolyColor2() const { return color(face::alternate); }
    bool HasPolyColor1() const { return hasColor(face::primary); }
    bool HasPolyColor2() const { return hasColor(face::alternate); }
    bool HasPolyPacked() const { return flags_ & face::packedFlag; }

    int GetPolyTexMap() const {
        // -1 stands for no mapping, the same as a negative index in the record.
        return since(revision::v15_1) ? record_.get(face::texMapIndex) : -1;
    }
    bool HasPolyTexMap() const { return GetPolyTexMap() >= 0; }
    bool HasPolyDetail() const {
        // A detail texture counts only on top of a base texture, so an index of 0 or more is
        // needed for both.
        return record_.get(face::textureIndex) >= 0 && record_.get(face::detailIndex) >= 0 &&
               since(face::firstRevisionWithDetail);
    }

    bool IsPolyHidden() const { return since(revision::v15_1) && flags_ & face::hiddenFlag; }
    bool IsPolyLPoint() const {
        const int type = record_.get(face::drawType);
        // Relies on the light draw types having adjacent values, with omnidirectional the lowest
        // and bidirectional the highest.
        return type >= drawType::omnidirectionalLight && type <= drawType::bidirectionalLight;
    }
    bool HasLighting() const { return lightMode_ == face::lit || lightMode_ == face::litAndShaded; }
    bool HasShading() const {
        return lightMode_ == face::shaded || lightMode_ == face::litAndShaded;
    }

private:
    bool since(int first) const { return revision_ >= first; }

    std::uint32_t color(const ColorLayout& layout) const {
        // Packed wins over either index. The result can thus be a colour or an index, and
        // `polyFlag::packed` is what tells the user of the `PolyState` which it is.
        if (HasPolyPacked()) return record_.get(layout.packed);
        return since(revision::v15_1) ? record_.get(layout.index) : record_.get(layout.nameIndex);
    }

    bool hasColor(const ColorLayout& layout) const {
        if (since(revision::v14_2)) return !(flags_ & layout.absentFlag);
        // Index 4151 is still a colour here, 4152 is none.
        return record_.get(layout.nameIndex) < oldNoColor;
    }

    Record record_;
    int revision_;
    std::uint32_t flags_;
    int lightMode_;
};

float inTargetUnits(float length) {
    return static_cast<float>(length * CurWvFile->unitMultiplier);
}

int GetLiteDir(Record record, const char* name) {
    using lightPoint::drawTypes;
    const int directionality = record.get(lightPoint::directionality);
    // `std::ssize` is signed, so the comparison stays correct for the signed value from the
    // record. Values outside 0 to 2 get a notice and are drawn as omnidirectional.
    if (directionality >= 0 && directionality < std::ssize(drawTypes)) {
        return drawTypes[directionality];
    }
    kxNotify(KxNotifyNotice, KxNotifyCheck, "  GetLiteDir(%s) unknown dirType %d", name,
             directionality);
    return drawType::omnidirectionalLight;
}

/// The modes count from 1; 0 is none.
int animationMode(std::uint32_t flags) {
    // The first match wins: 0x00200000 alone gives mode 2, but 0x00600000 has the first two flags
    // and gives mode 1.
    for (int i = 0; i < std::ssize(lightPoint::animationFlags); ++i) {
        if (flags & lightPoint::animationFlags[i]) return i + 1;
    }
    return 0;
}

LightPointValues readLightPointValues(Record record) {
    using namespace lightPoint;
    // Not called `flags`, since a local of that name would hide the field in its own initializer.
    const std::uint32_t flagWord = record.get(flags);
    // The initializers must keep the order in which `LightPointValues` declares its members. The
    // actual size is a length and is scaled to the target units; the pixel sizes are not. A record
    // too short for the axis gets the default one.
    return {.fadingMode = record.get(fadingMode),
            .fogPunchMode = record.get(fogPunchMode),
            .rangeMode = record.get(rangeMode),
            .actualSize = inTargetUnits(record.get(actualSize)),
            .maxPixelSize = record.get(maxPixelSize),
            .minPixelSize = record.get(minPixelSize),
            .fading = record.get(fading),
            .shape = record.get(shape),
            .fogScalar = record.get(fogScalar),
            .backIntensity = record.get(backIntensity),
            .sizeDiffThreshold = record.get(sizeDiffThreshold),
            .maxDefocus = record.get(maxDefocus),
            .minDefocus = record.get(minDefocus),
            .quality = static_cast<int>(flagWord >> qualityShift & qualityMask),
            .significance = record.get(significance),
            .animationMode = animationMode(flagWord),
            .phaseDelay = record.get(phaseDelay),
            .period = record.get(period),
            .timeOn = record.get(timeOn),
            .axis = record.has(axis) ? record.get(axis) : LightPointValues().axis};
}

}  // namespace

bool isHiddenFace(Record record, int formatRevision) {
    // The opcode is tested first, because the bytes of a light point at these offsets mean
    // something else.
    return record.opcode() == op::face && FaceReader(record, formatRevision).IsPolyHidden();
}

PolyState InitPolyStateForPolygon(Record record, const LookAheadInfo& info) {
    const FaceReader reader(record, CurWvFile->formatRevision);
    PolyState poly;
    poly.setName(record.text(bead::id));
    poly.irMaterialCode = record.get(face::irMaterialCode);
    // 0 gives alpha 1, 13107 gives 0.8 and 65535 gives 0. The divisor is a double, so this is no
    // integer division.
    poly.alpha = static_cast<float>(1 - record.get(face::transparency) / face::fullTransparency);
    poly.billboardTemplate = record.get(face::billboardTemplate);
    poly.color1 = reader.GetPolyColor1();
    poly.color2 = reader.GetPolyColor2();
    poly.detailIndex = record.get(face::detailIndex);
    poly.drawType = record.get(face::drawType);
    poly.featureId = record.get(face::featureId);
    poly.materialIndex = record.get(face::materialIndex);
    poly.surfaceMaterialCode = record.get(face::surfaceMaterialCode);
    poly.textureIndex = record.get(face::textureIndex);
    poly.texMapIndex = reader.GetPolyTexMap();
    // A face record has no size of its own; this brings the default from `PolyState` into the
    // target units.
    poly.light.actualSize = inTargetUnits(poly.light.actualSize);

    poly.set(polyFlag::color1, reader.HasPolyColor1());
    poly.set(polyFlag::color2, reader.HasPolyColor2());
    poly.set(polyFlag::detail, reader.HasPolyDetail());
    poly.set(polyFlag::lighting, reader.HasLighting());
    poly.set(polyFlag::packed, reader.HasPolyPacked());
    poly.set(polyFlag::shading, reader.HasShading());
    poly.set(polyFlag::texMap, reader.HasPolyTexMap());
    // `slotOf` sends an aligned face to the draped geode, ahead of any billboard template.
    poly.set(polyFlag::aligned, info.adapter != nullptr);
    poly.set(polyFlag::hidden, reader.IsPolyHidden());
    // A face drawn as a light point gets size mode along with it, whereas a light-point record has
    // a flag for that.
    poly.set(polyFlag::lightPoint | polyFlag::sizeMode, reader.IsPolyLPoint());
    return poly;
}

PolyState InitPolyStateForLtPoint(Record record, LookAheadInfo& info) {
    PolyState poly;
    poly.setName(record.text(bead::id));
    poly.alpha = record.get(lightPoint::intensity);
    poly.color2 = record.get(lightPoint::backColor);
    // The name must be set by now, as the notice about an unknown direction prints it.
    poly.drawType = GetLiteDir(record, poly.name.data());
    poly.featureId = record.get(lightPoint::featureId);
    poly.surfaceMaterialCode = record.get(lightPoint::surfaceMaterialCode);
    poly.light = readLightPointValues(record);

    const std::uint32_t flags = record.get(lightPoint::flags);
    // Has to precede the test for `aligned` below. The adapter is left in `info`, where
    // `fltAddGeometry` finds it and notes it like one from the file.
    if (flags & lightPoint::alignFlag && !info.adapter) info.adapter = builtInAdapter();

    // Assigns the whole word, so it must stay ahead of the `set` calls that follow.
    poly.flags = polyFlag::lightPoint | polyFlag::shading;
    poly.set(polyFlag::color2, !(flags & lightPoint::noBackColorFlag));
    // Directionality 0, the omnidirectional light, goes without lighting.
    poly.set(polyFlag::lighting, record.get(lightPoint::directionality) != 0);
    poly.set(polyFlag::aligned, info.adapter != nullptr);
    poly.set(polyFlag::sizeMode, flags & lightPoint::sizeModeFlag);
    poly.set(polyFlag::calligraphic, record.get(lightPoint::displayMode) != 0);
    // The mode stays in `poly.light` even when the setting keeps this flag off.
    poly.set(polyFlag::animated, poly.light.animationMode != 0 && settings.doUseLPStateAnim);
    return poly;
}

}  // namespace flt
