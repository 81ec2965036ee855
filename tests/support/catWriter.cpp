/*
 * Turns a terrain into the bytes of CAT records. Separate functions must agree on two numberings:
 * `catVertices` lays out pairs of vertex records that `cornerList` finds by offset, and `catData`
 * and `catSection` count the faces in the same order, so that child numbers and face names match.
 * Each piece is a string, which `catFile` joins into a whole file and other callers can put into a
 * larger one.
 */
#include "support/catWriter.h"

#include "support/bytes.h"
#include "support/keyTableWriter.h"

namespace support {
namespace {

using std::int16_t;
using std::int32_t;

constexpr int vertexLength = 56;

std::string push() {
    return record(10, 4).str();
}

std::string pop() {
    return record(11, 4).str();
}

std::string vertexRecord(const Terrain::Point& position, const std::array<float, 3>& normal) {
    BigEndianBytes vertex = record(69, vertexLength);
    return vertex.put<Terrain::Point>(8, position).put<std::array<float, 3>>(32, normal).str();
}

std::string catRecord(const CatAttributes& attributes) {
    // In the short layout the fields from the draw type on lie 4 bytes earlier, so the draw type
    // moves from 20 to 16. The ID keeps its place.
    const std::size_t shift = attributes.shortLayout ? 4 : 0;
    return record(115, attributes.shortLayout ? 68 : 80)
        .putText(4, attributes.id.substr(0, 7))
        .put<std::uint8_t>(20 - shift, attributes.drawType)
        .put<int16_t>(28 - shift, attributes.detailTexture)
        .put<int16_t>(30 - shift, attributes.texture)
        .put<int16_t>(32 - shift, attributes.material)
        .put<int16_t>(34 - shift, attributes.surfaceMaterial)
        .put<int16_t>(48 - shift, attributes.textureMapping)
        .put<int32_t>(52 - shift, attributes.color1)
        .put<int32_t>(56 - shift, attributes.color2)
        .str();
}

/// Faces are numbered through all levels; the number is both a face's key and part of its name.
std::string faceName(const CatOptions& options, int number) {
    return options.namePrefix + std::to_string(number);
}

std::string catData(const Terrain& terrain, const CatOptions& options) {
    KeyTableWriter table(116);
    int number = 0;
    for (const auto& level : terrain.levels) {
        // Children are indexes within the next level. With levels of 2 and 8 faces, child 3 of a
        // first-level face is number 2 + 3 = 5. This must be computed before the inner loop moves
        // `number` on.
        const int firstOfNextLevel = number + static_cast<int>(level.size());
        for (const Terrain::Triangle& triangle : level) {
            BigEndianBytes value(4);
            for (const int child : triangle.children) {
                value.add<int32_t>(child < 0 ? -1 : firstOfNextLevel + child);
            }
            table.addText(number, 0, value.putText(24, faceName(options, number)).str());
            ++number;
        }
    }
    return table.catRecords();
}

std::string faceRecord(const std::string& name, bool hidden) {
    BigEndianBytes face = record(5, 80);
    face.putText(4, name.substr(0, 7)).put<std::uint32_t>(44, hidden ? 0x04000000 : 0);
    // The long ID holds the whole name and one zero behind it, so a name of 8 characters takes a
    // record of 13 bytes.
    if (name.size() > 7) face.addBytes(record(33, 4 + name.size() + 1).putText(4, name).str());
    return face.str();
}

/// A vertex morphs only at the level where it first appears.
std::string cornerList(const Terrain& terrain, const Terrain::Triangle& triangle, int level,
                       int firstOffset) {
    const bool morphing = level > 0;
    std::vector<int> corners(triangle.corners.begin(), triangle.corners.end());
    if (triangle.fourthCorner >= 0) corners.push_back(triangle.fourthCorner);
    const int count = static_cast<int>(corners.size());
    BigEndianBytes list = morphing ? record(89, 4 + 8 * count) : record(72, 4 + 4 * count);
    for (int k = 0; k < count; ++k) {
        const int vertex = corners[k];
        // Each vertex takes two records of 56 bytes. With a first offset of 8, vertex 3 stands at
        // 344 and its morph target at 400.
        const int offset = firstOffset + vertex * 2 * vertexLength;
        list.put<int32_t>(4 + k * (morphing ? 8 : 4), offset);
        // The other corners keep the zero that `record` left as their morph offset.
        if (morphing && terrain.vertices[vertex].level == level) {
            list.put<int32_t>(8 + k * 8, offset + vertexLength);
        }
    }
    return list.str();
}

}  // namespace

std::string catFile(const Terrain& terrain, const CatOptions& options) {
    BigEndianBytes header = record(1, 300);
    header.putText(4, "db").put<int32_t>(12, options.revision);
    header.put<int16_t>(60, 1).put<int16_t>(126, 1);
    return header.str() + catPalette(terrain) + push() + catSection(terrain, options) + pop();
}

std::string catVertices(const Terrain& terrain) {
    std::string bytes;
    for (const Terrain::Vertex& vertex : terrain.vertices) {
        bytes += vertexRecord(vertex.position, vertex.normal);
        // Written for each vertex, whether a face uses it or not, since `cornerList` counts on a
        // fixed stride of two records.
        bytes += vertexRecord(vertex.morphTarget, vertex.morphNormal);
    }
    return bytes;
}

std::string catPalette(const Terrain& terrain) {
    const std::string vertices = catVertices(terrain);
    // This length counts the head and the vertices, 232 for two of them, while the record's own
    // length stays 8.
    return record(67, 8).put<int32_t>(4, static_cast<int32_t>(8 + vertices.size())).str() +
           vertices;
}

std::string catSection(const Terrain& terrain, const CatOptions& options) {
    std::string bytes = catRecord(options.attributes) + options.ancillary;
    if (options.withData) bytes += catData(terrain, options);
    bytes += push();
    for (const std::string& name : options.externals) {
        bytes += record(63, 216).putText(4, name.substr(0, 199)).str();
    }
    // Runs on across the levels as in `catData`. Starting anew at each level would part the names
    // from the child numbers.
    int number = 0;
    for (int level = 0; level < std::ssize(terrain.levels); ++level) {
        bytes += record(73, 80).str() + push();
        for (const Terrain::Triangle& triangle : terrain.levels[level]) {
            bytes += faceRecord(faceName(options, number++), triangle.hidden) + push();
            bytes += cornerList(terrain, triangle, level, options.firstVertexOffset) + pop();
        }
        bytes += pop();
    }
    bytes += pop();
    return bytes;
}

}  // namespace support
