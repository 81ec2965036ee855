/*
 * Collects a .flt file in four buffers, for the header, the palettes, the vertex palette and the
 * hierarchy, which `bytes` joins at the end. Calls that add to the hierarchy write behind what is
 * there, so their order is the order in the file, and pushes and pops must be balanced by the
 * caller where no method does it. `newest_` marks the record that `put` and `cut` act on; records
 * added by `ancillary` leave it alone. The revision given at construction selects the record
 * layouts.
 */
#include "support/fltFile.h"

namespace support {
namespace {

using std::int16_t;
using std::int32_t;
using std::uint16_t;
using std::uint32_t;
using std::uint8_t;

constexpr std::size_t vertexPaletteHead = 8;

/// A record of nothing but a text, padded to whole words.
BigEndianBytes textRecord(int opcode, std::string_view text) {
    // Adding 4 before rounding down leaves at least one zero behind the text: 4 characters take 8
    // bytes, and so do 5.
    return record(opcode, 4 + (text.size() + 4) / 4 * 4).putText(4, text);
}

// The normal outranks the colour in the choice of opcode and length, and texture coordinates add 8
// bytes at the end. A vertex with a normal and coordinates thus has opcode 9 and 40 bytes, with
// the coordinates at 32. A packed colour is not written in this form.
BigEndianBytes inlineVertex(const FltVertex& vertex) {
    const int opcode = vertex.normal ? 9 : vertex.colorIndex ? 8 : 7;
    const std::size_t length = vertex.normal ? 32 : vertex.colorIndex ? 20 : 16;
    BigEndianBytes bytes = record(opcode, vertex.uv ? length + 8 : length);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // The cast drops the fraction, so 2.7 becomes 2.
        bytes.put<int32_t>(4 + 4 * axis, static_cast<int32_t>(vertex.position[axis]));
        if (vertex.normal) {
            // Normals are fixed-point numbers with 30 fractional bits: 0.5 becomes 536870912.
            bytes.put<int32_t>(20 + 4 * axis,
                               static_cast<int32_t>((*vertex.normal)[axis] * (1 << 30)));
        }
    }
    if (vertex.colorIndex) bytes.put<uint16_t>(18, static_cast<uint16_t>(*vertex.colorIndex));
    if (vertex.uv) bytes.put<std::array<float, 2>>(length, *vertex.uv);
    return bytes;
}

// Fills 56 bytes from `at`, a block that the single record and the old table share at different
// offsets.
void putMaterial(BigEndianBytes& bytes, std::size_t at, const FltMaterial& material) {
    using Rgb = std::array<float, 3>;
    bytes.put<Rgb>(at, material.ambient).put<Rgb>(at + 12, material.diffuse);
    bytes.put<Rgb>(at + 24, material.specular).put<Rgb>(at + 36, material.emissive);
    bytes.put<float>(at + 48, material.shininess).put<float>(at + 52, material.alpha);
}

}  // namespace

BigEndianBytes FltTextureAttributes::bytes() const {
    BigEndianBytes file(1592);
    file.put<int32_t>(28, minFilter).put<int32_t>(32, magFilter).put<int32_t>(60, environment);
    // The one repetition value fills three neighbouring fields, at 36, 40 and 44.
    return file.put<std::array<int32_t, 3>>(36, {repetition, repetition, repetition});
}

// The revision is kept twice: the header states it, and `revision_` steers the layouts. Changing
// offset 12 through `putInHeader` alters the first alone, which gives a file whose records follow
// another revision than it states.
FltFile::FltFile(int revision) : revision_(revision), header_(record(1, 300)) {
    header_.putText(4, "db").put<int32_t>(12, revision).put<int16_t>(60, 1).put<int16_t>(126, 1);
}

std::string FltFile::bytes() const {
    std::string file = header_.str() + palettes_.str();
    file.reserve(file.size() + vertexPaletteHead + vertices_.size() + body_.size());
    // The head of the vertex palette waits until now because it holds the total length. Without
    // vertices there is no palette at all. Nothing is changed here, so a caller may take the bytes
    // and go on adding.
    if (vertices_.size() != 0) {
        const auto length = static_cast<uint32_t>(vertexPaletteHead + vertices_.size());
        file += record(67, vertexPaletteHead).put<uint32_t>(4, length).str();
        file += vertices_.str();
    }
    file += body_.str();
    return file;
}

FltFile& FltFile::units(FileUnits units) {
    return putInHeader<uint8_t>(62, static_cast<uint8_t>(units));
}

FltFile& FltFile::unitMultiplier(int multiplier) {
    return putInHeader<int16_t>(60, static_cast<int16_t>(multiplier));
}

FltFile& FltFile::palette(const BigEndianBytes& bytes) {
    palettes_.addBytes(bytes.str());
    return *this;
}

FltFile& FltFile::colors(const std::vector<std::array<int, 3>>& entries) {
    // The length is fixed by the revision, whatever the number of entries: 88, 512 or 1024 of them
    // fit. More would run past the length that the head states.
    BigEndianBytes bytes = record(32, revision_ < 1420 ? 532 : revision_ < 1510 ? 2180 : 4228);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto [red, green, blue] = entries[i];
        if (revision_ < 1420) {
            bytes.put<std::array<int16_t, 3>>(4 + 6 * i,
                                              {int16_t(red), int16_t(green), int16_t(blue)});
        } else {
            // Red is the lowest byte and alpha is full: 255, 128, 0 becomes 0xff0080ff.
            bytes.put<uint32_t>(132 + 4 * i, 0xff000000 | blue << 16 | green << 8 | red);
        }
    }
    return palette(bytes);
}

FltFile& FltFile::materials(const std::vector<FltMaterial>& entries) {
    if (revision_ >= 1510) {
        for (std::size_t i = 0; i < entries.size(); ++i) material(static_cast<int>(i), entries[i]);
        return *this;
    }
    // Older revisions have one table of 64 slots of 184 bytes. Unused slots stay zero, and an
    // index is the place in the table.
    BigEndianBytes table = record(66, 4 + 64 * 184);
    for (std::size_t i = 0; i < entries.size(); ++i) putMaterial(table, 4 + 184 * i, entries[i]);
    return palette(table);
}

FltFile& FltFile::material(int index, const FltMaterial& material) {
    BigEndianBytes bytes = record(113, 84).put<int32_t>(4, index);
    putMaterial(bytes, 24, material);
    return palette(bytes);
}

FltFile& FltFile::texture(int index, std::string_view path) {
    // The index stands right behind the path's room, at 84 or 204, so the room must match the
    // revision.
    const std::size_t room = revision_ < 1420 ? 80 : 200;
    return palette(
        record(64, room + 16).putText(4, path.substr(0, room)).put<int32_t>(4 + room, index));
}

FltFile& FltFile::textureMapping(int index, int type, const FltMatrix& matrix, bool warped) {
    BigEndianBytes bytes = record(112, 168).put<int32_t>(8, index);
    bytes.put<int32_t>(32, type).put<int32_t>(36, warped);
    // The floats are widened to doubles, and 16 of them fill the record exactly up to 168.
    for (std::size_t i = 0; i < matrix.size(); ++i) bytes.put<double>(40 + 8 * i, matrix[i]);
    return palette(bytes);
}

FltFile& FltFile::raw(const BigEndianBytes& bytes) {
    // Must be taken before the bytes are added, so that offsets given to `put` count from the
    // start of this record.
    newest_ = body_.size();
    return ancillary(bytes);
}

FltFile& FltFile::ancillary(const BigEndianBytes& bytes) {
    body_.addBytes(bytes.str());
    return *this;
}

FltFile& FltFile::cut(std::size_t length) {
    const std::string_view body = body_.str();
    // The end comes from the length in the record's own head, so raw bytes need a right one at
    // offset 2 before they can be cut.
    const std::size_t end = newest_ + readBigEndian<uint16_t>(&body[newest_ + 2]);
    BigEndianBytes newest;
    newest.addBytes(body.substr(newest_, end - newest_));
    BigEndianBytes shorter;
    shorter.addBytes(body.substr(0, newest_)).addBytes(support::cut(newest, length).str());
    // Records behind the cut one are kept and move up: cutting 32 bytes to 20 moves them by 12.
    // `body` views the old `body_`, so the pieces must be copied before the assignment replaces
    // it.
    body_ = shorter.addBytes(body.substr(end));
    return *this;
}

FltFile& FltFile::cutHeader(std::size_t length) {
    header_ = support::cut(header_, length);
    return *this;
}

FltFile& FltFile::marker(int opcode) {
    return ancillary(record(opcode, 4));
}

FltFile& FltFile::bead(int opcode, std::size_t length, std::string_view name) {
    // The ID takes bytes 4 to 11, so further fields start at 12. What a longer name loses here can
    // be given by `longId`.
    return raw(record(opcode, length).putText(4, name.substr(0, 8)));
}

FltFile& FltFile::group(std::string_view name, uint32_t flags) {
    return bead(2, 32, name).put<uint32_t>(16, flags);
}

FltFile& FltFile::object(std::string_view name, uint32_t flags) {
    return bead(4, 28, name).put<uint32_t>(12, flags);
}

FltFile& FltFile::lod(std::string_view name, double near, double far, Point center,
                      double transition) {
    // The far distance comes first in the record, against the order of the parameters.
    bead(73, 80, name).put<double>(16, far).put<double>(24, near);
    return put<Point>(40, center).put<double>(64, transition);
}

FltFile& FltFile::dof(std::string_view name, const FltDof& dof) {
    bead(14, 384, name);
    put<Point>(16, dof.origin).put<Point>(40, dof.xAxisPoint).put<Point>(64, dof.xyPlanePoint);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // Each value heads a slot of 32 bytes whose rest stays zero. Translation and scale are
        // stored from z to x, hence the falling offsets: x, y and z of the translation go to 168,
        // 136 and 104. Pitch, roll and yaw rise from 200.
        put<double>(168 - 32 * axis, dof.translation[axis]);
        put<double>(200 + 32 * axis, dof.rotation[axis]);
        put<double>(360 - 32 * axis, dof.scale[axis]);
    }
    return *this;
}

FltFile& FltFile::switchBead(std::string_view name, const std::vector<uint32_t>& masks, int current,
                             int wordsPerMask) {
    bead(96, 28 + 4 * masks.size(), name).put<int32_t>(16, current);
    // Four words at two per mask make two masks in a record of 44 bytes. `wordsPerMask` must not
    // be zero, and should divide the number of words.
    put<int32_t>(20, static_cast<int32_t>(masks.size()) / wordsPerMask);
    put<int32_t>(24, wordsPerMask);
    for (std::size_t i = 0; i < masks.size(); ++i) put<uint32_t>(28 + 4 * i, masks[i]);
    return *this;
}

FltFile& FltFile::instanceDefinition(int number) {
    return raw(record(62, 8).put<int32_t>(4, number));
}

FltFile& FltFile::instanceReference(int number) {
    return raw(record(61, 8).put<int32_t>(4, number));
}

FltFile& FltFile::external(std::string_view path, uint32_t ownPalettes) {
    raw(record(63, revision_ < 1420 ? 204 : 216).putText(4, path.substr(0, 200)));
    // The older record ends at 204, before the flags' offset, so `ownPalettes` has no effect
    // there.
    return revision_ < 1420 ? *this : put<uint32_t>(208, ownPalettes);
}

FltFile& FltFile::comment(std::string_view text) {
    return ancillary(textRecord(31, text));
}

FltFile& FltFile::longId(std::string_view name) {
    return ancillary(textRecord(33, name));
}

FltFile& FltFile::matrix(const FltMatrix& matrix) {
    return ancillary(record(49, 68).put<FltMatrix>(4, matrix));
}

FltFile& FltFile::translate(std::array<float, 3> by) {
    // Row vectors put the translation in the last row.
    return matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, by[0], by[1], by[2], 1});
}

FltFile& FltFile::replicate(int count) {
    return ancillary(record(60, 8).put<int16_t>(4, static_cast<int16_t>(count)));
}

FltFile& FltFile::vector(std::array<float, 3> direction) {
    return ancillary(record(50, 16).put<std::array<float, 3>>(4, direction));
}

FltFile& FltFile::adapter(float zOffset, int vertex) {
    // Records 122 and 123 enclose the one with the offset. All three are ancillary, so a following
    // `put` still changes the bead before them.
    ancillary(record(122, 8).put<int32_t>(4, vertex));
    return ancillary(record(125, 80).put<float>(40, zOffset).put<int32_t>(76, 1)).marker(123);
}

FltFile& FltFile::inlineVertices(bool on) {
    inlineVertices_ = on;
    return *this;
}

FltFile& FltFile::face(const std::vector<FltVertex>& corners, const FltFace& face) {
    return faceRecord(face).push().vertices(corners).pop();
}

FltFile& FltFile::faceRecord(const FltFace& face) {
    // The record grows with the revision, and the fields below are written in the same stages.
    // Each early return keeps `put` from writing past the end of a shorter record.
    bead(5, revision_ < 1420 ? 44 : revision_ < 1510 ? 64 : 80, face.name);
    put<uint8_t>(18, static_cast<uint8_t>(face.drawType));
    // An absent colour is 0xffff in these fields; from revision 1420 on, the flags at 44 say so
    // too.
    put<uint16_t>(20, static_cast<uint16_t>(face.colorIndex.value_or(0xffff)));
    put<uint16_t>(22, static_cast<uint16_t>(face.alternateColorIndex.value_or(0xffff)));
    put<uint8_t>(25, static_cast<uint8_t>(face.billboard));
    put<int16_t>(26, static_cast<int16_t>(face.detail));
    put<int16_t>(28, static_cast<int16_t>(face.texture));
    put<int16_t>(30, static_cast<int16_t>(face.material));
    put<int16_t>(32, static_cast<int16_t>(face.surfaceCode));
    put<int16_t>(34, static_cast<int16_t>(face.featureId));
    put<int32_t>(36, face.irMaterial).put<uint16_t>(40, static_cast<uint16_t>(face.transparency));
    if (revision_ < 1420) return *this;

    const uint32_t noColor = 0x40000000, noAlternateColor = 0x20000000;
    const uint32_t packed = 0x10000000, hidden = 0x04000000;
    put<uint32_t>(44, (face.colorIndex ? 0 : noColor) |
                          (face.alternateColorIndex ? 0 : noAlternateColor) |
                          (face.packed ? packed : 0) | (face.hidden ? hidden : 0));
    put<uint8_t>(48, static_cast<uint8_t>(face.lightMode));
    const std::array colors{face.colorIndex.value_or(0), face.alternateColorIndex.value_or(0)};
    if (face.packed) put<std::array<uint32_t, 2>>(56, colors);
    if (revision_ < 1510) return *this;

    // From here on the 16-bit fields name a colour, and no longer select it.
    put<uint32_t>(20, 0).put<int16_t>(64, static_cast<int16_t>(face.texMap));
    // Packed colours already stand at 56, so the index fields at 68 stay zero for them.
    return face.packed ? *this : put<std::array<uint32_t, 2>>(68, colors);
}

FltFile& FltFile::lightPoint(const std::vector<FltVertex>& lights, const FltLightPoint& point) {
    return lightPointRecord(point).push().vertices(lights).pop();
}

FltFile& FltFile::lightPointRecord(const FltLightPoint& point) {
    bead(111, 156, point.name).put<int16_t>(12, static_cast<int16_t>(point.surfaceCode));
    put<int16_t>(14, static_cast<int16_t>(point.featureId)).put<uint32_t>(16, point.backColorIndex);
    put<float>(24, point.intensity).put<float>(28, 1).put<float>(64, point.size);
    return put<int32_t>(96, point.directionality).put<uint32_t>(140, point.flags);
}

FltFile& FltFile::vertices(const std::vector<FltVertex>& corners) {
    // Inline vertices are whole records in the hierarchy. Otherwise one record lists offsets into
    // the palette, and its 16-bit length holds 16,382 corners at most. Neither way moves
    // `newest_`, so `put` behind a whole face still changes the face record.
    if (inlineVertices_) {
        for (const FltVertex& vertex : corners) ancillary(inlineVertex(vertex));
        return *this;
    }
    body_.add<int16_t>(72).add<uint16_t>(static_cast<uint16_t>(4 + 4 * corners.size()));
    for (const FltVertex& vertex : corners) body_.add<int32_t>(addToVertexPalette(vertex));
    return *this;
}

int32_t FltFile::addToVertexPalette(const FltVertex& vertex) {
    const struct {
        int16_t opcode;
        uint16_t length;
        std::size_t uv, colorIndex;
    } layouts[2][2] = {{{68, 40, 0, 36}, {71, 48, 32, 44}}, {{69, 56, 0, 48}, {70, 64, 44, 56}}};
    const auto& layout = layouts[vertex.normal.has_value()][vertex.uv.has_value()];
    const uint32_t color = vertex.colorIndex.value_or(0);
    const uint16_t noColor = 0x2000, packed = 0x1000;

    const std::size_t at = vertices_.size();
    // Writing the last byte first gives the record its full length, with zeros in what is left
    // unset. Without it a record with a normal would end 4 bytes short, and the next one would
    // start too early.
    vertices_.put<uint8_t>(at + layout.length - 1, 0);
    vertices_.put<int16_t>(at, layout.opcode).put<uint16_t>(at + 2, layout.length);
    if (revision_ < 1510) vertices_.put<uint16_t>(at + 4, static_cast<uint16_t>(color));
    // A packed colour wins over an index where a vertex has both.
    vertices_.put<uint16_t>(at + 6, vertex.packedColor ? packed : vertex.colorIndex ? 0 : noColor);
    vertices_.put<uint32_t>(at + layout.colorIndex - 4, vertex.packedColor.value_or(0));
    if (revision_ >= 1510) vertices_.put<uint32_t>(at + layout.colorIndex, color);
    vertices_.put<Point>(at + 8, vertex.position);
    if (vertex.normal) vertices_.put<std::array<float, 3>>(at + 32, *vertex.normal);
    if (vertex.uv) vertices_.put<std::array<float, 2>>(at + layout.uv, *vertex.uv);
    // Counts the head that `bytes` puts in front: the first vertex is at 8, and the one behind a
    // 40-byte record at 48. Equal vertices are not merged.
    return static_cast<int32_t>(vertexPaletteHead + at);
}

FltFile& FltFile::terrain(const Terrain& terrain, CatOptions options) {
    // Replaces the caller's offset, and must be taken before the terrain's vertices are added.
    // Behind three vertices of 40 bytes it is 128.
    options.firstVertexOffset = static_cast<int>(vertexPaletteHead + vertices_.size());
    vertices_.addBytes(catVertices(terrain));
    // Marks the CAT record, so that `put` and `cut` reach it and not the last face of the section.
    newest_ = body_.size();
    body_.addBytes(catSection(terrain, options));
    return *this;
}

FltFile& FltFile::unitTriangle(Point at, const FltFace& attributes) {
    const auto [x, y, z] = at;
    return face({{Point{x, y, z}}, {Point{x + 1, y, z}}, {Point{x, y + 1, z}}}, attributes);
}

FltFile& FltFile::triangleObject(std::string_view name, Point at) {
    // The face is the newest record afterwards, so a following `put` or `cut` changes it and not
    // the object.
    return object(name).push().unitTriangle(at).pop();
}

}  // namespace support
