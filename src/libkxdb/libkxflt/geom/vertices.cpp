#include "libkxflt/geom/vertices.h"

#include "kx/notify.h"
#include "libkxflt/common/image.h"
#include "libkxflt/common/wvFile.h"
#include "libkxflt/geom/faceRecords.h"
#include "libkxflt/palettes/cTable.h"

namespace flt {
namespace {

using TexCoordField = Field<std::array<float, 2>>;

namespace vertexList {
constexpr Field<std::int32_t> offsets{4};
constexpr std::size_t stride = 4;
constexpr std::size_t morphStride = 8;
}  // namespace vertexList

namespace paletteVertex {
constexpr Field<std::uint16_t> colorNameIndex{4};
constexpr Field<std::uint16_t> flags{6};
constexpr Field<std::array<double, 3>> position{8};
constexpr Field<std::array<float, 3>> normal{32};
constexpr TexCoordField texCoord{32};
constexpr TexCoordField texCoordBehindNormal{44};

constexpr std::uint16_t noColorFlag = 0x2000;
constexpr std::uint16_t packedFlag = 0x1000;

/// The colour index follows it.
constexpr Field<std::uint32_t> packedColor(int opcode) {
    switch (opcode) {
        case op::paletteVertexUv: return {40};
        case op::paletteVertexNormal: return {44};
        case op::paletteVertexNormalUv: return {52};
        default: return {32};
    }
}
}  // namespace paletteVertex

namespace inlineVertex {
constexpr Field<std::array<std::int32_t, 3>> position{4};
constexpr Field<std::uint16_t> colorIndex{18};
constexpr Field<std::array<std::int32_t, 3>> normal{20};
constexpr TexCoordField texCoordOfAbsolute{16};
constexpr TexCoordField texCoordOfShaded{20};
constexpr TexCoordField texCoordOfNormal{32};

constexpr double normalUnit = 1.0 / (1 << 30);
}  // namespace inlineVertex

struct VertexColor {
    bool isPacked;
    std::uint32_t value;
};

Fields vertexPaletteOf(const WvFile& file) {
    const char* palette = file.vertexPalette;
    return {palette, palette ? Record(palette).get(vertexPalette::wholeLength) : 0};
}

/// Offsets come from the file and may lead anywhere.
bool leadsToVertex(Fields palette, std::size_t offset) {
    if (offset >= palette.size()) return false;
    const Fields rest(palette.data() + offset, palette.size() - offset);
    const int opcode = rest.get(fltRecordHeader::opcode);
    const std::size_t length = rest.get(fltRecordHeader::length);
    return opcode >= op::paletteVertex && opcode <= op::paletteVertexUv &&
           length >= fltRecordHeader::size && length <= rest.size();
}

bool HasVertRefColor(Record vertex) {
    if (CurWvFile->formatRevision < revision::v14_2) {
        const unsigned index = vertex.get(paletteVertex::colorNameIndex);
        return index > 0 && index < oldNoColor;
    }
    const std::uint16_t flags = vertex.get(paletteVertex::flags);
    return !(flags & paletteVertex::noColorFlag) || flags & paletteVertex::packedFlag;
}

VertexColor GetVertRefColor(Record vertex) {
    const int formatRevision = CurWvFile->formatRevision;
    const Field<std::uint32_t> packedColor = paletteVertex::packedColor(vertex.opcode());
    if (formatRevision >= revision::v14_2 &&
        vertex.get(paletteVertex::flags) & paletteVertex::packedFlag) {
        return {true, vertex.get(packedColor)};
    }
    if (formatRevision >= revision::v15_1) return {false, vertex.get(packedColor.at(1))};
    return {false, vertex.get(paletteVertex::colorNameIndex)};
}

}  // namespace

void CheckGeomSize(kxdBldrGeom& geom, int count) {
    if (count <= geom.capacity - geom.numVerts) return;
    // By half at least, or a face that brings its vertices one by one would take quadratic time.
    kxdResizeGeom(&geom, geom.capacity + std::max(count, geom.capacity / 2));
}

FaceVertices::FaceVertices(PolyState& poly, kxdBldrGeom& geom)
    : poly_(poly),
      geom_(geom),
      palette_(vertexPaletteOf(*CurWvFile)),
      unitMultiplier_(CurWvFile->unitMultiplier),
      faceColor_(poly.has(polyFlag::color1)
                     ? colorOf(poly.has(polyFlag::packed), poly.color1, poly.alpha)
                     : kxVec4{1, 1, 1, poly.alpha}) {}

void FaceVertices::addList(Record list) {
    const std::size_t stride =
        list.opcode() == op::morphVertexList ? vertexList::morphStride : vertexList::stride;
    const std::size_t count = (list.size() - fltRecordHeader::size) / stride;
    CheckGeomSize(geom_, static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i) {
        GetSharedVerts(list.get(vertexList::offsets.at(i, stride)));
    }
}

void FaceVertices::GetVertAbs(Record vertex) {
    CheckGeomSize(geom_, 1);
    addFaceColor();
    addTexCoord(vertex, inlineVertex::texCoordOfAbsolute);
    addPosition(vertex.get(inlineVertex::position));
}

void FaceVertices::GetVertShad(Record vertex) {
    CheckGeomSize(geom_, 1);
    addColor(
        colorOf(poly_.has(polyFlag::packed), vertex.get(inlineVertex::colorIndex), poly_.alpha));
    addTexCoord(vertex, inlineVertex::texCoordOfShaded);
    addPosition(vertex.get(inlineVertex::position));
}

void FaceVertices::GetVertNorm(Record vertex) {
    CheckGeomSize(geom_, 1);
    addFaceColor();
    addTexCoord(vertex, inlineVertex::texCoordOfNormal);
    const kxVec3d normal = kxVec3d::from(vertex.get(inlineVertex::normal));
    addNormal(kxVec3::from(normal * inlineVertex::normalUnit));
    addPosition(vertex.get(inlineVertex::position));
}

inline void FaceVertices::GetSharedVerts(std::int32_t offset) {
    if (!leadsToVertex(palette_, static_cast<std::size_t>(offset))) {
        return kxNotify(KxNotifyWarning, KxNotifyCheck,
                        "  GetSharedVerts() unknown vertex type - %s?", poly_.name.data());
    }
    const Record vertex(palette_.data() + offset);
    const int opcode = vertex.opcode();
    GetSharedVertColor(vertex);
    if ((opcode == op::paletteVertexNormal || opcode == op::paletteVertexNormalUv) &&
        poly_.has(polyFlag::lighting)) {
        addNormal(kxVec3::from(vertex.get(paletteVertex::normal)));
    }
    if (opcode == op::paletteVertexUv) addTexCoord(vertex, paletteVertex::texCoord);
    if (opcode == op::paletteVertexNormalUv) {
        addTexCoord(vertex, paletteVertex::texCoordBehindNormal);
    }
    addPosition(vertex.get(paletteVertex::position));
}

inline void FaceVertices::GetSharedVertColor(Record vertex) {
    if (!poly_.has(polyFlag::shading)) return addFaceColor();

    if (!HasVertRefColor(vertex)) {
        if (!poly_.has(polyFlag::color1)) {
            kxNotify(KxNotifyDebug, KxNotifyCheck,
                     "  shaded polygon %s, vertex %d is missing color", poly_.name.data(),
                     geom_.numVerts);
        }
        return addColor(faceColor_);
    }
    const VertexColor color = GetVertRefColor(vertex);
    if (color.isPacked) {
        kxNotify(KxNotifyDebug, KxNotifyCheck, "  shaded polygon %s, vertex has packed color!?",
                 poly_.name.data());
    }
    addColor(colorOf(color.isPacked, color.value, poly_.alpha));
}

inline void FaceVertices::addFaceColor() {
    // Written even when it does not count, so that no colour of an earlier face shows through.
    geom_.colors[geom_.numVerts] = faceColor_;
    if (poly_.has(polyFlag::color1)) ++poly_.colorCount;
}

inline void FaceVertices::addColor(const kxVec4& color) {
    geom_.colors[geom_.numVerts] = color;
    ++poly_.colorCount;
}

inline void FaceVertices::addNormal(const kxVec3& normal) {
    geom_.normals[geom_.numVerts] = normal;
    ++poly_.normalCount;
}

/// Only if the record reaches into the field.
inline void FaceVertices::addTexCoord(Record vertex, TexCoordField field) {
    if (!vertex.reaches(field)) return;
    const auto [s, t] = vertex.get(field);
    geom_.texCoords[geom_.numVerts] = {s, t};
    ++poly_.texCoordCount;
}

template <class Number>
inline void FaceVertices::addPosition(const std::array<Number, 3>& position) {
    geom_.coords[geom_.numVerts++] = kxVec3::from(kxVec3d::from(position) * unitMultiplier_);
}

}  // namespace flt
