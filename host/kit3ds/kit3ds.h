// Reads the materials and triangle meshes of a 3D Studio file.
//
// Each call that hands out a record through its last argument has a release call, which takes null
// and clears the pointer. Names belong to the database, so release it last.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit3ds {

struct File;
struct Database;

/// In file order. No two are equal: a name that the file repeats is given a suffix.
struct NameList {
    std::uint64_t count;
    const char* const* names;
};

struct Color {
    float r, g, b;  ///< 0 to 1
};

struct Material {
    const char* name = "";
    Color ambient{}, diffuse{}, specular{};
    float shininess = 0;  ///< 0 to 1

    /// File names, empty where there is no such map.
    const char* textureMap = "";
    const char* opacityMap = "";
    const char* reflectionMap = "";
};

struct point3ds {
    float x, y, z;
};

struct textvert3ds {
    float u, v;
};

struct face3ds {
    std::uint16_t vertices[3];
};

/// The faces of a mesh that use one material.
struct objmat3ds {
    const char* name;
    std::uint16_t nfaces;
    const std::uint16_t* faces;
};

/// An array is null when its count is 0. Indexes are as the file has them, in range or not.
struct mesh3ds {
    std::uint16_t nvertices;
    const point3ds* vertexarray;
    std::uint16_t ntextverts;
    const textvert3ds* textarray;
    std::uint16_t nfaces;
    const face3ds* facearray;
    std::size_t nmats;
    const objmat3ds* matarray;
};

constexpr int maxOpenFiles = 252;

/// `mode` is that of fopen. Null when the file cannot be opened or too many are open.
File* OpenFile3ds(const char* path, const char* mode);
void CloseFile3ds(File* file);

/// An empty database, or null when there is no memory for one.
void InitDatabase3ds(Database** database);
void ReleaseDatabase3ds(Database** database);

/// Where a file stops being whole, in bytes from its start.
struct Damage {
    std::size_t chunk;     ///< the head of the chunk that the file's end cuts, or that is wrong
    std::size_t lostFrom;  ///< where the loss begins: nothing from here on is kept
};

/// Reads the whole file. False, and an empty database, when it does not begin with the main chunk
/// of a 3D Studio file. Reading stops at the first chunk that is damaged, and keeps every chunk
/// that lies whole before it, in the material or mesh that holds it too: a material once its name
/// is read, a mesh once it has begun. A material group keeps the faces that it lists whole. An
/// array of vertices or of faces is kept whole or not at all, and a property of a material keeps
/// the value that its whole sub-chunks give. A later mesh in an object, or a later array of one
/// kind in a mesh, replaces the earlier only once it is whole: no mesh mixes the arrays of two.
bool CreateDatabase3ds(File* file, Database* database);

/// Null when the file was read whole. It belongs to the database.
const Damage* GetDamage3ds(const Database* database);

/// Null when the file has none.
void GetMaterialNameList3ds(const Database* database, NameList** list);
void GetMeshNameList3ds(const Database* database, NameList** list);
void ReleaseNameList3ds(NameList** list);

/// Null when the file has none of that name.
void GetMaterialByName3ds(const Database* database, const char* name, Material** material);
void ReleaseMaterial3ds(Material** material);

/// Null when the file has none of that name. The arrays belong to the database.
void GetMeshByName3ds(const Database* database, const char* name, mesh3ds** mesh);
void RelMeshObj3ds(mesh3ds** mesh);

}  // namespace kit3ds
