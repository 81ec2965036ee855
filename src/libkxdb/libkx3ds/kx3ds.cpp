/*
 * Loads a 3D Studio file by feeding its triangles to the implicit builder, one at a time, and
 * naming the node that is built. Materials are converted first and saved as builder states under
 * their names; each material group of a mesh then loads its state before its faces are added.
 * Records from the kit are held by scoped owners, so early returns release them too. The database
 * must outlive the converter, which keeps a plain pointer to it.
 */
#include "libkx3ds/kx3ds.h"

#include <cstring>
#include <memory>
#include <span>

#include "kit3ds/kit3ds.h"
#include "kx/file.h"
#include "kx/implicitBuilder.h"
#include "kx/notify.h"
#include "libkx3ds/materials.h"

namespace {

using namespace kit3ds;

constexpr std::size_t pathSize = 512;

/// A record that the kit hands out, until the end of a scope.
template <class Record, void (*Release)(Record**)>
class Held {
public:
    // The kit's getters take the address of the record pointer as their last argument. If one
    // writes nothing, the pointer stays null, so users test get() first.
    template <class Get, class... Arguments>
    explicit Held(Get get, Arguments... arguments) {
        get(arguments..., &record_);
    }
    ~Held() { Release(&record_); }
    // A copy would release the same record a second time.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    Record* get() const { return record_; }

private:
    Record* record_ = nullptr;
};

using HeldDatabase = Held<Database, ReleaseDatabase3ds>;
using HeldNames = Held<NameList, ReleaseNameList3ds>;
using HeldMaterial = Held<Material, ReleaseMaterial3ds>;
using HeldMesh = Held<mesh3ds, RelMeshObj3ds>;

// The span points into the list and is valid only while the list is held. A missing list gives an
// empty span, so loops over it do nothing.
std::span<const char* const> namesIn(const HeldNames& list) {
    if (!list.get()) return {};
    return {list.get()->names, list.get()->count};
}

/// Passes the contents of one database to the implicit builder.
class Converter {
public:
    explicit Converter(const Database* database) : database_(database) {
        // This one triangle serves for all faces; addFace rewrites its corners each time, while
        // its type and vertex count stay as set here.
        triangle_->primType = KxPrimPolygons;
        triangle_->numVerts = 3;
    }

    void convertMaterials(int texgenToken) {
        const HeldNames list(GetMaterialNameList3ds, database_);
        for (const char* name : namesIn(list)) {
            const HeldMaterial material(GetMaterialByName3ds, database_, name);
            if (material.get()) studio::saveMaterialState(name, *material.get(), texgenToken);
            // Counts the names on the list, whether or not a record was found for each.
            ++materials_;
        }
    }

    /// False when there are none.
    bool convertMeshes() {
        const HeldNames list(GetMeshNameList3ds, database_);
        for (const char* name : namesIn(list)) {
            const HeldMesh mesh(GetMeshByName3ds, database_, name);
            if (mesh.get()) convertMesh(*mesh.get());
        }
        // Tells only whether there was a list of names. Meshes without a usable face still give
        // true, and then the result depends on what kxdBuild makes.
        return list.get() != nullptr;
    }

    void printStatistics(const char* name) const {
        kxNotify(KxNotifyNotice, KxNotifyPrint, "kxdLoadFile_3ds: %s", name);
        kxNotify(KxNotifyInfo, KxNotifyMore, "  Input Data:");
        kxNotify(KxNotifyInfo, KxNotifyMore, "    Input materials:    %8ld", materials_);
        kxNotify(KxNotifyInfo, KxNotifyMore, "    Input triangles:    %8ld", triangles_);
    }

private:
    void convertMesh(const mesh3ds& mesh) {
        // Texture coordinates are looked up by vertex number, so there must be at least one for
        // each vertex. A mesh with 8 vertices and 6 coordinates is built untextured.
        const bool isTextured = mesh.textarray && mesh.ntextverts >= mesh.nvertices;
        triangle_->texBinding = isTextured ? KxBindPerVertex : KxBindOff;
        // Faces are reached only through the groups, so a face that is in no group is not drawn,
        // and one listed in two groups is added under both materials.
        for (const objmat3ds& group : std::span(mesh.matarray, mesh.nmats)) {
            loadState(group.name);
            for (const std::uint16_t face : std::span(group.faces, group.nfaces)) {
                // The group's numbers come from the file and may lie beyond the mesh's own faces;
                // such entries are skipped.
                if (face < mesh.nfaces) addFace(mesh, mesh.facearray[face]);
            }
        }
    }

    // Saved states outlive their file, so the builder may know a name that this file does not.
    void loadState(const char* materialName) const {
        // The record is fetched just to learn whether this database has the material, and is
        // released again before the state is loaded.
        if (HeldMaterial(GetMaterialByName3ds, database_, materialName).get()) {
            kxdLoadBldrState(materialName);
        } else {
            kxdResetBldrState();
        }
    }

    // A corner outside the vertex array drops the whole triangle: with 4 vertices, a face of 0, 1
    // and 4 is neither added nor counted. Corners already written are overwritten by the next
    // face.
    void addFace(const mesh3ds& mesh, const face3ds& face) {
        for (int corner = 0; corner < 3; ++corner) {
            const std::uint16_t vertex = face.vertices[corner];
            if (vertex >= mesh.nvertices) return;
            const point3ds& point = mesh.vertexarray[vertex];
            triangle_->coords[corner] = {point.x, point.y, point.z};
            // The index needs no check of its own here, because convertMesh sets this binding only
            // when the coordinates reach as far as the vertices.
            if (triangle_->texBinding == KxBindPerVertex) {
                triangle_->texCoords[corner] = {mesh.textarray[vertex].u, mesh.textarray[vertex].v};
            }
        }
        kxdAddBldrGeom(triangle_.get(), 1);
        ++triangles_;
    }

    const Database* database_;
    std::unique_ptr<kxdBldrGeom, decltype(&kxdDelGeom)> triangle_{kxdNewGeom(3), kxdDelGeom};
    long materials_ = 0;
    long triangles_ = 0;
};

// A missing name or file gives false without a message, while a file that cannot be parsed also
// gives a warning. Damage inside a readable file is reported but still counts as success, so what
// was read before it is converted. The file is closed on return, before any conversion starts.
bool readDatabase(const char* name, Database* database) {
    char path[pathSize];
    if (!name || !*name || !kxFindFile(name, path, KxFileReadable)) return false;
    const std::unique_ptr<File, decltype(&CloseFile3ds)> file(OpenFile3ds(path, "rb"),
                                                              CloseFile3ds);
    if (!file) return false;
    if (!CreateDatabase3ds(file.get(), database)) {
        kxNotify(KxNotifyWarning, KxNotifyResource,
                 "kxdLoadFile_3ds: %s is damaged or is not a 3D Studio file", name);
        return false;
    }
    if (const Damage* const damage = GetDamage3ds(database)) {
        kxNotify(KxNotifyWarning, KxNotifyResource,
                 "  chunk at byte %zu in %s: damaged, so everything from byte %zu on is left out",
                 damage->chunk, name, damage->lostFrom);
    }
    return true;
}

}  // namespace

kxNode* kxdLoadFile_3ds(const char* name) {
    kxdResetBldrGeometry();
    kxdResetBldrState();
    const int texgenToken = studio::addTexgenState();
    for (const KxBldrAttr names : {KxBldrStateNames, KxBldrNodeNames, KxBldrModeNames}) {
        kxdBldrAttr(names, std::strcmp);
    }

    // Declared before the converter and therefore destroyed after it.
    const HeldDatabase database(InitDatabase3ds);
    if (!database.get() || !readDatabase(name, database.get())) return nullptr;

    Converter converter(database.get());
    // Must come before the meshes, which load the states that are saved here.
    converter.convertMaterials(texgenToken);
    if (!converter.convertMeshes()) return nullptr;

    kxNode* const node = kxdBuild();
    // The node is null when no face reached the builder, so there may be nothing to name; the
    // statistics are printed either way.
    if (node) kxNodeName(node, name);
    converter.printStatistics(name);
    return node;
}
