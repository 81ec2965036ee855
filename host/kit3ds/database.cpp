#include "kit3ds/database.h"

#include <algorithm>
#include <array>

#include "kit3ds/chunk.h"

namespace kit3ds {
namespace {

namespace id {
constexpr std::uint16_t floatColor = 0x0010;
constexpr std::uint16_t byteColor = 0x0011;
constexpr std::uint16_t byteColorTwin = 0x0012;
constexpr std::uint16_t floatColorTwin = 0x0013;
constexpr std::uint16_t integerPercentage = 0x0030;
constexpr std::uint16_t floatPercentage = 0x0031;
constexpr std::uint16_t scene = 0x3d3d;
constexpr std::uint16_t object = 0x4000;
constexpr std::uint16_t mesh = 0x4100;
constexpr std::uint16_t vertices = 0x4110;
constexpr std::uint16_t faces = 0x4120;
constexpr std::uint16_t materialGroup = 0x4130;
constexpr std::uint16_t textureVertices = 0x4140;
constexpr std::uint16_t file = 0x4d4d;
constexpr std::uint16_t materialName = 0xa000;
constexpr std::uint16_t ambient = 0xa010;
constexpr std::uint16_t diffuse = 0xa020;
constexpr std::uint16_t specular = 0xa030;
constexpr std::uint16_t shininess = 0xa040;
constexpr std::uint16_t textureMap = 0xa200;
constexpr std::uint16_t opacityMap = 0xa210;
constexpr std::uint16_t reflectionMap = 0xa220;
constexpr std::uint16_t mapName = 0xa300;
constexpr std::uint16_t material = 0xafff;
}  // namespace id

// Damage inside a part that is kept whole or not at all loses everything from the part's head on.
template <class Read>
auto readWhole(std::size_t head, const Read& read) {
    try {
        return read();
    } catch (Damage& damage) {
        damage.lostFrom = head;
        throw;
    }
}

// A chunk that gives one value, which counts only where the file holds all of the chunk.
template <class Read>
auto readValue(Chunk chunk, const Read& read) {
    return readWhole(chunk.offset(), [&] {
        auto value = read(chunk);
        chunk.skipRest();
        return value;
    });
}

// A record that damage may stop part way. `keep()` adds what was read of it, all of it or what came
// before the damage, and says whether that was anything; where it was not, what is left out begins
// at the record's head.
template <class Read, class Keep>
void readRecord(const Chunk& chunk, const Read& read, const Keep& keep) {
    try {
        read();
    } catch (Damage& damage) {
        if (!keep()) damage.lostFrom = chunk.offset();
        throw;
    }
    keep();
}

// NaN gives 0.
float clampToUnit(float value) {
    return value > 0 ? std::min(value, 1.0f) : 0.0f;
}

// The readers of a property set their last argument from each child as they read it whole, so that
// damage leaves it what the children before the damage gave.

template <class Component>
Color readComponents(Chunk chunk, float full) {
    return readValue(chunk, [full](Chunk& components) {
        const auto rgb = components.read<std::array<Component, 3>>();
        return Color{clampToUnit(rgb[0] / full), clampToUnit(rgb[1] / full),
                     clampToUnit(rgb[2] / full)};
    });
}

// The gamma-corrected twin counts only where it stands alone.
void readColor(Chunk& chunk, std::optional<Color>& color) {
    std::optional<Color> plain, twin;
    while (auto child = chunk.readChild()) {
        switch (child->id()) {
            case id::floatColor: plain = readComponents<float>(*child, 1); break;
            case id::byteColor: plain = readComponents<std::uint8_t>(*child, 255); break;
            case id::floatColorTwin: twin = readComponents<float>(*child, 1); break;
            case id::byteColorTwin: twin = readComponents<std::uint8_t>(*child, 255); break;
        }
        color = plain ? plain : twin;
    }
}

void readPercentage(Chunk& chunk, std::optional<float>& fraction) {
    while (auto child = chunk.readChild()) {
        if (child->id() == id::integerPercentage) {
            fraction = readValue(*child, [](Chunk& percentage) {
                return clampToUnit(percentage.read<std::int16_t>() / 100.0f);
            });
        } else if (child->id() == id::floatPercentage) {
            fraction = readValue(*child, [](Chunk& percentage) {
                // Some exporters write a half as 0.5, and some as 50.
                const float value = percentage.read<float>();
                return clampToUnit(value > 1 ? value / 100 : value);
            });
        }
    }
}

void readMapName(Chunk& chunk, std::optional<const char*>& name) {
    while (auto child = chunk.readChild()) {
        if (child->id() == id::mapName) {
            name = readValue(*child, [](Chunk& mapName) { return mapName.readName(); });
        }
    }
}

// A property cut short gives what its children gave before the damage, if they gave anything. One
// read whole without a value leaves it as a material without the property has it.
template <class Value>
void readProperty(Chunk& chunk, Material& material, Value Material::*property,
                  void (*read)(Chunk&, std::optional<Value>&)) {
    std::optional<Value> value;
    const auto readAll = [&] {
        read(chunk, value);
        if (!value) value = Material{}.*property;
    };
    readRecord(chunk, readAll, [&] {
        if (value) material.*property = *value;
        return value.has_value();
    });
}

// Sets the property that the chunk gives, if it gives one.
void readMaterialChunk(Chunk chunk, Material& material) {
    switch (chunk.id()) {
        case id::materialName:
            material.name = readValue(chunk, [](Chunk& name) { return name.readName(); });
            break;
        case id::ambient: readProperty(chunk, material, &Material::ambient, readColor); break;
        case id::diffuse: readProperty(chunk, material, &Material::diffuse, readColor); break;
        case id::specular: readProperty(chunk, material, &Material::specular, readColor); break;
        case id::shininess:
            readProperty(chunk, material, &Material::shininess, readPercentage);
            break;
        case id::textureMap:
            readProperty(chunk, material, &Material::textureMap, readMapName);
            break;
        case id::opacityMap:
            readProperty(chunk, material, &Material::opacityMap, readMapName);
            break;
        case id::reflectionMap:
            readProperty(chunk, material, &Material::reflectionMap, readMapName);
            break;
    }
}

// Groups find a material by its name, so a damaged one is kept only where its name was read. A
// whole one is kept, named or not.
void readMaterial(Chunk chunk, Database& database) {
    Material material;
    bool isKept = false;
    const auto read = [&] {
        while (auto child = chunk.readChild()) {
            readMaterialChunk(*child, material);
            isKept = isKept || child->id() == id::materialName;
        }
        isKept = true;
    };
    readRecord(chunk, read, [&] {
        if (isKept) database.materials.add(material.name, material);
        return isKept;
    });
}

// A group cut short keeps the faces that it lists whole.
void readMaterialGroup(Chunk chunk, Mesh& mesh) {
    const char* name = nullptr;
    std::vector<std::uint16_t> faces;
    const auto read = [&] {
        name = chunk.readName();
        chunk.readArray<std::uint16_t>([](auto face) { return face; }, faces);
        chunk.skipRest();
    };
    readRecord(chunk, read, [&] {
        if (!name) return false;
        const auto& kept = mesh.groupFaces.emplace_back(std::move(faces));
        mesh.groups.push_back({name, static_cast<std::uint16_t>(kept.size()), kept.data()});
        return true;
    });
}

// The material groups follow the faces, so the faces are kept whole or not at all.
void readFaces(Chunk chunk, Mesh& mesh) {
    // The fourth word tells which edges a modeller shows.
    mesh.faces = readWhole(chunk.offset(), [&] {
        return chunk.readArray<std::array<std::uint16_t, 4>>([](const auto& words) {
            return face3ds{{words[0], words[1], words[2]}};
        });
    });
    while (auto child = chunk.readChild()) {
        if (child->id() == id::materialGroup) readMaterialGroup(*child, mesh);
    }
}

// Fills `mesh` with each list as it is read whole, so that damage leaves it what came before. A
// later list of one kind replaces an earlier one only once it is whole.
void readMesh(Chunk chunk, Mesh& mesh) {
    const auto toPoint = [](const auto& xyz) { return point3ds{xyz[0], xyz[1], xyz[2]}; };
    const auto toTextureVertex = [](const auto& uv) { return textvert3ds{uv[0], uv[1]}; };
    while (auto child = chunk.readChild()) {
        if (child->id() == id::vertices) {
            mesh.vertices = readValue(*child, [&](Chunk& vertices) {
                return vertices.readArray<std::array<float, 3>>(toPoint);
            });
        } else if (child->id() == id::textureVertices) {
            mesh.textureVertices = readValue(*child, [&](Chunk& vertices) {
                return vertices.readArray<std::array<float, 2>>(toTextureVertex);
            });
        } else if (child->id() == id::faces) {
            readFaces(*child, mesh);
        }
    }
}

// An object may also be a light or a camera, so a damaged one is kept only where its mesh began.
// Its mesh is the last that it holds. Faces index the vertices of their own mesh, so a later mesh
// replaces the one before only once it is whole, and no mesh is built from the lists of two.
void readObject(Chunk chunk, Database& database) {
    const char* name = nullptr;
    std::optional<Mesh> mesh;
    const auto read = [&] {
        name = chunk.readName();
        while (auto child = chunk.readChild()) {
            if (child->id() != id::mesh) continue;
            if (mesh) {
                mesh = readWhole(child->offset(), [&] {
                    Mesh later;
                    readMesh(*child, later);
                    return later;
                });
            } else {
                readMesh(*child, mesh.emplace());
            }
        }
    };
    readRecord(chunk, read, [&] {
        if (mesh) database.meshes.add(name, std::move(*mesh));
        return mesh.has_value();
    });
}

void readScene(Chunk chunk, Database& database) {
    while (auto child = chunk.readChild()) {
        if (child->id() == id::material) readMaterial(*child, database);
        if (child->id() == id::object) readObject(*child, database);
    }
}

}  // namespace

bool readChunks(Database& database) {
    const std::string_view image(database.image.data(), database.image.size());
    if (image.size() < Chunk::headSize ||
        readLittleEndian<std::uint16_t>(image.data()) != id::file) {
        return false;
    }
    try {
        Chunk file = *Chunk(image).readChild();
        while (auto child = file.readChild()) {
            if (child->id() == id::scene) readScene(*child, database);
        }
    } catch (const Damage& damage) {
        // Where the chunks that follow begin depends on lengths that can no longer be trusted.
        database.damage = damage;
    }
    return true;
}

}  // namespace kit3ds
