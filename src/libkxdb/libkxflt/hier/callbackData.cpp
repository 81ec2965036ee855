#include "libkxflt/hier/callbackData.h"

#include "base/saturate.h"
#include "kx/file.h"
#include "libkxflt/common/callbackMemory.h"
#include "libkxflt/common/dofMatrix.h"
#include "libkxflt/common/wvFile.h"
#include "libkxflt/hier/layouts.h"
#include "libkxflt/palettes/sTable.h"

namespace flt {
namespace {

using std::int32_t;

template <class T>
using Triple = std::array<T, 3>;

namespace comment {
constexpr TextField text{4};
}

namespace dof {
/// Each range is stored as minimum, maximum, current value and increment. Those of the translation
/// and the scale come in the order z, y, x.
template <class Length, class Real>
struct Layout {
    Field<Triple<Length>> origin, xAxisPoint, xyPlanePoint;
    Field<Triple<std::array<Length, 4>>> translations;
    Field<Triple<std::array<Real, 4>>> rotations, scales;
};
constexpr Layout<int32_t, float> oldLayout{{12}, {24}, {36}, {48}, {96}, {144}};
constexpr Layout<double, double> layout{{16}, {40}, {64}, {88}, {184}, {280}};
constexpr Field<std::uint32_t> flags{376};

constexpr std::uint32_t limitFlags = 0xff800000;
constexpr int noFrame = -100000000;  ///< as the origin's x
}  // namespace dof

namespace text {
constexpr Field<int32_t> justification{28};
constexpr Field<int32_t> color{68};
constexpr Field<int32_t> alternateColor{72};
constexpr Field<int32_t> material{76};
constexpr Field<int32_t> maxCharacters{88};
constexpr Field<Triple<double>> lowerLeft{128};
constexpr Field<Triple<double>> upperRight{152};
constexpr TextField fontName{176, 119};
constexpr Field<int32_t> drawVertical{296};
constexpr Field<int32_t> drawItalic{300};
constexpr Field<int32_t> drawBold{304};
constexpr Field<int32_t> drawUnderline{308};
constexpr Field<int32_t> lineStyle{312};
}  // namespace text

namespace sound {
constexpr Field<int32_t> paletteIndex{16};
constexpr Field<Triple<double>> offset{24};
constexpr Field<Triple<float>> direction{48};
constexpr Field<float> amplitude{60};
constexpr Field<float> pitchBend{64};
constexpr Field<float> priority{68};
constexpr Field<float> falloff{72};
constexpr Field<float> width{76};
constexpr Field<std::uint32_t> flags{80};

constexpr std::uint32_t definedFlags = 0xfc000000;
}  // namespace sound

namespace clipRegion {
constexpr Field<std::uint8_t> enable{18};
constexpr Field<double> coefficients{120};  ///< a of every plane, then b, c and d
}  // namespace clipRegion

/// An entry is a rotation centre, whose type depends on the record, and then the view.
namespace eyepoint {
constexpr std::size_t oldFirst = 4, oldStride = 256;
constexpr std::size_t first = 8, stride = 272;

constexpr Field<Triple<float>> angles{0};
constexpr Field<std::array<float, 16>> rotation{12};
constexpr Field<std::array<float, 4>> lens{76};
constexpr Field<std::array<float, 16>> flyThrough{92};
constexpr Field<Triple<float>> position{156};
constexpr Field<float> flyThroughYaw{168};
constexpr Field<float> flyThroughPitch{172};
constexpr Field<Triple<float>> direction{176};
constexpr Field<int32_t> noFlyThrough{188};
constexpr Field<int32_t> valid{196};
}  // namespace eyepoint

template <class T>
kxVec3d scaled(const Triple<T>& point) {
    return kxVec3d::from(point) * CurWvFile->unitMultiplier;
}

/// Newer files give the corners in degrees and older ones as whole numbers; the callback gets both.
void fillAngles(HEADERcb& data, Record record) {
    constexpr int wordOfAngle[] = {0, 1, 2, 3, 4, 5, 11, 12};
    constexpr double fullCircle = 1 << 30;

    const bool isOld = data.formatRevision < revision::v14_2;
    const bool hasDegrees = !isOld || data.formatRevision == header::oldDegreesRevision;
    const auto degrees = record.get(isOld ? header::oldDegrees : header::degrees);
    for (std::size_t i = 0; i < degrees.size(); ++i) {
        int32_t& word = data.words[wordOfAngle[i]];
        if (hasDegrees) word = saturate(degrees[i] / 360 * fullCircle);
        data.degrees[i] = hasDegrees ? degrees[i] : static_cast<float>(word) / fullCircle * 360;
    }
}

template <class Length>
LODcb* newLodData(Record record, const LodLayout<Length>& layout, kxSCS* transform) {
    return toArena(LODcb{.flags = record.get(layout.flags),
                         .switchIn = saturate(record.get(layout.switchIn)),
                         .switchOut = saturate(record.get(layout.switchOut)),
                         .specialEffect1 = record.get(layout.specialEffect1),
                         .specialEffect2 = record.get(layout.specialEffect2),
                         .center = kxVec3::from(scaled(record.get(layout.center))),
                         .node = transform});
}

template <class T>
void fillRange(DOFcb::Range& range, float& increment, const std::array<T, 4>& stored,
               double factor = 1) {
    const auto value = [&](int index) { return static_cast<float>(stored[index] * factor); };
    range = {.minimum = value(0), .current = value(2), .maximum = value(1)};
    increment = value(3);
}

bool DOFhasPut(Record record) {
    return record.get(dof::oldLayout.origin)[0] != dof::noFrame;
}

bool DDOFhasPut(Record record) {
    return record.get(dof::layout.origin)[0] != dof::noFrame;
}

template <class Layout>
DOFcb readDof(Record record, const Layout& layout, bool hasFrame) {
    DOFcb data{};
    const auto translations = record.get(layout.translations);
    const auto rotations = record.get(layout.rotations);
    const auto scales = record.get(layout.scales);
    for (int axis = 0; axis < 3; ++axis) {
        fillRange(data.translation[axis], data.translationIncrement[axis], translations[2 - axis],
                  CurWvFile->unitMultiplier);
        fillRange(data.rotation[axis], data.rotationIncrement[axis], rotations[axis]);
        fillRange(data.scale[axis], data.scaleIncrement[axis], scales[2 - axis]);
    }
    if (hasFrame) {
        const auto point = [&](auto field) { return kxVec3::from(scaled(record.get(field))); };
        data.origin = point(layout.origin);
        Mtx_in_out(data.origin, point(layout.xAxisPoint), point(layout.xyPlanePoint), data.first,
                   data.second);
    }
    return data;
}

template <class Coordinate>
EYEcb::Eyepoint readEyepoint(Record record, std::size_t start) {
    const Field<Triple<Coordinate>> center{start};
    const std::size_t viewStart = start + sizeof(Triple<Coordinate>);
    const auto view = [&]<class T>(Field<T> field) {
        return record.get(Field<T>{viewStart + field.offset});
    };
    const auto [yaw, pitch, roll] = view(eyepoint::angles);
    const auto [fieldOfView, scale, nearClip, farClip] = view(eyepoint::lens);
    return {.rotationCenter = kxVec3d::from(record.get(center)),
            .yaw = yaw,
            .pitch = pitch,
            .roll = roll,
            .rotation = kxMatrix::from(view(eyepoint::rotation)),
            .fieldOfView = fieldOfView,
            .scale = scale,
            .nearClip = nearClip,
            .farClip = farClip,
            .flyThrough = kxMatrix::from(view(eyepoint::flyThrough)),
            .position = kxVec3::from(view(eyepoint::position)),
            .flyThroughYaw = view(eyepoint::flyThroughYaw),
            .flyThroughPitch = view(eyepoint::flyThroughPitch),
            .direction = kxVec3::from(view(eyepoint::direction)),
            .noFlyThrough = view(eyepoint::noFlyThrough),
            .valid = view(eyepoint::valid),
            .unitMultiplier = CurWvFile->unitMultiplier};
}

template <class Coordinate>
EYEcb* newEyepoints(Record record, std::size_t first, std::size_t stride) {
    EYEcb data{};
    for (std::size_t i = 0; i < std::size(data.entries); ++i) {
        data.entries[i] = readEyepoint<Coordinate>(record, first + i * stride);
    }
    return toArena(data);
}

}  // namespace

COMMENTcb* NewCOMMENTcb(const char* head) {
    if (!head) return nullptr;
    const Record record(head);
    const std::size_t length = record.size() - comment::text.offset;
    kx::Owned<char> text(static_cast<char*>(kxCalloc(length + 1, 1, kxGetSharedArena())));
    if (!text) return nullptr;
    record.text(comment::text).copy(text.get(), length);

    COMMENTcb* data = toArena(COMMENTcb{static_cast<int32_t>(length), nullptr});
    if (data) data->text = text.release();
    return data;
}

HEADERcb* NewHEADERcb(Record record) {
    HEADERcb data{};
    data.formatRevision = record.get(header::formatRevision);
    data.editRevision = record.get(header::editRevision);
    record.text(header::dateTime).copy(data.dateTime, sizeof data.dateTime);
    data.flags = record.get(header::flags);
    data.unitMultiplier = record.get(header::unitMultiplier);
    data.textureWhite = record.get(header::textureWhite);
    data.coordinateUnits = record.get(header::coordinateUnits);
    data.vertexStorage = record.get(header::vertexStorage);
    data.databaseOrigin = record.get(header::databaseOrigin);

    const auto extent =
        record.get(data.formatRevision < revision::v14_2 ? header::oldExtent : header::extent);
    data.southwestX = extent[0];
    data.southwestY = extent[1];
    data.deltaX = extent[2];
    data.deltaY = extent[3];

    std::ranges::copy(record.get(header::words), data.words);
    fillAngles(data, record);
    return toArena(data);
}

GROUPcb* NewGROUPcb(Record record, kxSCS* transform) {
    return toArena(GROUPcb{.flags = record.get(group::flags),
                           .relativePriority = record.get(group::relativePriority),
                           .significance = record.get(group::significance),
                           .specialEffect1 = record.get(group::specialEffect1),
                           .specialEffect2 = record.get(group::specialEffect2),
                           .node = transform});
}

OBJcb* NewOBJcb(Record record) {
    return toArena(OBJcb{.flags = record.get(object::flags),
                         .relativePriority = record.get(object::relativePriority),
                         .transparency = record.get(object::transparency),
                         .significance = record.get(object::significance),
                         .specialEffect1 = record.get(object::specialEffect1),
                         .specialEffect2 = record.get(object::specialEffect2)});
}

LODcb* NewLODcb(Record record, kxSCS* transform) {
    return newLodData(record, lod::oldLayout, transform);
}

LODcb* NewLODFLOATcb(Record record, kxSCS* transform) {
    return newLodData(record, lod::layout, transform);
}

DOFcb* NewDOFcb(Record record) {
    return toArena(readDof(record, dof::oldLayout, DOFhasPut(record)));
}

DOFFLOATcb* NewDOFFLOATcb(Record record) {
    DOFFLOATcb data = readDof(record, dof::layout, DDOFhasPut(record));
    data.flags = record.get(dof::flags) & dof::limitFlags;
    return toArena(data);
}

SWITCHcb* NewSWITCHcb(Record record, kxNode* holder) {
    const SwitchMasks masks(record);
    const int words = masks.count() * masks.wordsPerMask();
    SWITCHcb* data = toArena(SWITCHcb{.wordsPerMask = masks.wordsPerMask(),
                                      .maskCount = masks.count(),
                                      .currentMask = record.get(switchBead::currentMask),
                                      .node = staticTransform(holder)},
                             words * sizeof(std::uint32_t));
    for (int i = 0; data && i < words; ++i) data->maskWords()[i] = masks.word(i);
    return data;
}

TEXTcb* NewTEXTcb(Record record) {
    TEXTcb data{.justification = record.get(text::justification),
                .color = record.get(text::color),
                .alternateColor = record.get(text::alternateColor),
                .material = record.get(text::material),
                .maxCharacters = record.get(text::maxCharacters),
                .lowerLeft = kxVec3d::from(record.get(text::lowerLeft)),
                .upperRight = kxVec3d::from(record.get(text::upperRight)),
                .fontName = {},
                .drawVertical = record.get(text::drawVertical),
                .drawItalic = record.get(text::drawItalic),
                .drawBold = record.get(text::drawBold),
                .drawUnderline = record.get(text::drawUnderline),
                .lineStyle = record.get(text::lineStyle)};
    record.text(text::fontName).copy(data.fontName, sizeof data.fontName);
    return toArena(data);
}

SOUNDcb* NewSOUNDcb(Record record) {
    SOUNDcb data{.flags = record.get(sound::flags) & sound::definedFlags,
                 .priority = record.get(sound::priority),
                 .paletteIndex = record.get(sound::paletteIndex),
                 .amplitude = record.get(sound::amplitude),
                 .direction = kxVec3::from(record.get(sound::direction)),
                 .width = record.get(sound::width),
                 .pitchBend = record.get(sound::pitchBend),
                 .falloff = record.get(sound::falloff),
                 .offset = scaled(record.get(sound::offset)),
                 .path = {}};
    // Sounds are named by 16-bit indexes without a sign; the bits above them name nothing.
    const char* name = fltGetSoundFile(CurWvFile, static_cast<std::uint16_t>(data.paletteIndex));
    if (name && !kxFindFile(name, data.path, KxFileReadable)) data.path[0] = '\0';
    return toArena(data);
}

EYEcb* NewEYEcb(Record record) {
    return newEyepoints<int32_t>(record, eyepoint::oldFirst, eyepoint::oldStride);
}

EYEcb* NewEYEFLOATcb(Record record) {
    return newEyepoints<double>(record, eyepoint::first, eyepoint::stride);
}

CLIPPLANEcb* NewCLIPPLANEcb(const WvFile* file) {
    const Record record(file->cursor);
    CLIPPLANEcb data{};
    for (int plane = 0; plane < CLIPPLANEcb::planeCount; ++plane) {
        data.enable[plane] = record.get(clipRegion::enable.at(plane));
        if (!data.enable[plane]) continue;
        for (int i = 0; i < 4; ++i) {
            data.planes[plane][i] =
                record.get(clipRegion::coefficients.at(i * CLIPPLANEcb::planeCount + plane));
        }
        data.planes[plane][3] *= file->unitMultiplier;
    }
    return toArena(data);
}

}  // namespace flt
