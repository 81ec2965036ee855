/*
 * Builds .3ds bytes from the inside out: a chunk's length stands in its head, so its contents have
 * to be complete before studioChunk wraps them. Materials and meshes each become one chunk that
 * goes through raw to the end of scene_, so they are written in the order of the calls. The
 * keyframer chunk is held apart, which lets it be set at any time and still follow the scene. str
 * adds the version and the outer chunks to a copy and leaves the object as it was.
 */
#include "support/studioFile.h"

#include "support/bytes.h"

namespace support {
namespace {

template <class T>
std::string bytesOf(const T& value) {
    return LittleEndianBytes().add<T>(value).str();
}

template <class T>
std::string counted(const std::vector<T>& records) {
    LittleEndianBytes bytes;
    // The count has 16 bits, so it is true for at most 65535 records.
    bytes.add<std::uint16_t>(records.size());
    for (const T& record : records) bytes.add<T>(record);
    return bytes.str();
}

std::string color(std::uint16_t id, const StudioMaterial::Rgb& rgb) {
    return studioChunk(id, studioChunk(0x0011, bytesOf(rgb)));
}

std::string percentage(std::int16_t value) {
    return studioChunk(0x0030, bytesOf(value));
}

std::string map(std::uint16_t id, const std::string& name) {
    if (name.empty()) return "";
    return studioChunk(id, percentage(100) + studioChunk(0xa300, studioName(name)));
}

std::string faces(const StudioMesh& mesh) {
    constexpr std::uint16_t allEdgesShown = 7;
    std::vector<std::array<std::uint16_t, 4>> records;
    // Three corners and the flags make a record of 8 bytes. The groups follow inside the same
    // chunk and name faces by their index in this list.
    for (const auto& face : mesh.faces)
        records.push_back({face[0], face[1], face[2], allEdgesShown});
    std::string contents = counted(records);
    for (const auto& group : mesh.groups) {
        contents += studioChunk(0x4130, studioName(group.material) + counted(group.faces));
    }
    return studioChunk(0x4120, contents + mesh.faceChunks);
}

}  // namespace

StudioFile& StudioFile::material(const StudioMaterial& material) {
    std::string contents = studioChunk(0xa000, studioName(material.name));
    contents += color(0xa010, material.ambient);
    contents += color(0xa020, material.diffuse);
    contents += color(0xa030, material.specular);
    contents += studioChunk(0xa040, percentage(material.shininess));
    contents += map(0xa200, material.textureMap);
    contents += map(0xa210, material.opacityMap);
    contents += map(0xa220, material.reflectionMap);
    return raw(studioChunk(0xafff, contents));
}

StudioFile& StudioFile::mesh(const StudioMesh& mesh) {
    std::string contents = studioChunk(0x4110, counted(mesh.vertices));
    // An empty list gives no chunk at all, rather than one with a count of zero.
    if (!mesh.textureVertices.empty())
        contents += studioChunk(0x4140, counted(mesh.textureVertices));
    contents += faces(mesh) + mesh.meshChunks;
    return raw(studioChunk(0x4000, studioName(mesh.name) + studioChunk(0x4100, contents)));
}

StudioFile& StudioFile::raw(std::string_view chunks) {
    scene_ += chunks;
    return *this;
}

StudioFile& StudioFile::keyframer(std::string_view chunks) {
    // A second call replaces the first, unlike raw, which appends.
    keyframer_ = studioChunk(0xb000, chunks);
    return *this;
}

std::string StudioFile::str() const {
    const std::string version = studioChunk(0x0002, bytesOf<std::uint32_t>(3));
    return studioChunk(0x4d4d, version + studioChunk(0x3d3d, scene_) + keyframer_);
}

std::string studioChunk(std::uint16_t id, std::string_view contents) {
    LittleEndianBytes bytes;
    // The length counts the head as well, 2 bytes of id and 4 of length: empty contents give 6,
    // ten bytes give 16.
    bytes.add<std::uint16_t>(id).add<std::uint32_t>(6 + contents.size());
    return bytes.addBytes(contents).str();
}

std::string studioName(std::string_view name) {
    // A char is appended because the literal "\0" would end at once and add nothing.
    return std::string(name) + '\0';
}

StudioMesh studioTriangle(const std::string& name, const std::string& material, float x) {
    return {.name = name,
            .vertices = {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}},
            .faces = {{0, 1, 2}},
            .groups = {{material, {0}}}};
}

}  // namespace support
