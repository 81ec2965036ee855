/*
 * Loads a 3D Studio file into memory and hands out its materials and meshes as small heap records.
 * `CreateDatabase3ds` copies the bytes of an opened file into the database and has `readChunks`
 * fill the catalogues, which the getters then search. The records only borrow their names and
 * arrays from the database, so they must not be used once it is released or filled again.
 */
#include "kit3ds/kit3ds.h"

#include <sys/stat.h>

#include <cstdio>
#include <new>
#include <utility>

#include "kit3ds/database.h"

namespace kit3ds {

struct File {
    std::FILE* stream;
};

namespace {

// Counts only streams that opened, so a file that is never closed keeps one of the `maxOpenFiles`
// places.
int openFiles = 0;

std::vector<char> readWhole(std::FILE* stream) {
    struct stat status;
    // A pipe or a folder has no usable size. The empty result makes `readChunks` return false.
    if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0) {
        return {};
    }
    std::vector<char> bytes(status.st_size);
    std::rewind(stream);
    // A read that comes up short shrinks the image, so the chunk reader sees the file end there.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stream));
    return bytes;
}

NameList* newNameList(const std::vector<const char*>& names) {
    return names.empty() ? nullptr : new NameList{names.size(), names.data()};
}

// The file counts these arrays in 16 bits.
template <class T>
std::uint16_t countOf(const std::vector<T>& array) {
    return static_cast<std::uint16_t>(array.size());
}

// An empty vector's `data()` need not be null, so the null that the header promises is made here.
template <class T>
const T* firstOf(const std::vector<T>& array) {
    return array.empty() ? nullptr : array.data();
}

}  // namespace

File* OpenFile3ds(const char* path, const char* mode) {
    if (openFiles == maxOpenFiles) return nullptr;
    std::FILE* const stream = std::fopen(path, mode);
    if (!stream) return nullptr;
    ++openFiles;
    return new File{stream};
}

void CloseFile3ds(File* file) {
    if (!file) return;
    std::fclose(file->stream);
    --openFiles;
    delete file;
}

void InitDatabase3ds(Database** database) {
    *database = new (std::nothrow) Database;
}

void ReleaseDatabase3ds(Database** database) {
    delete std::exchange(*database, nullptr);
}

bool CreateDatabase3ds(File* file, Database* database) {
    *database = {readWhole(file->stream), {}, {}, {}};
    // True also for a damaged file, whose loss only `GetDamage3ds` tells.
    if (readChunks(*database)) return true;
    *database = {};
    return false;
}

const Damage* GetDamage3ds(const Database* database) {
    return database->damage ? &*database->damage : nullptr;
}

void GetMaterialNameList3ds(const Database* database, NameList** list) {
    *list = newNameList(database->materials.names());
}

void GetMeshNameList3ds(const Database* database, NameList** list) {
    *list = newNameList(database->meshes.names());
}

void ReleaseNameList3ds(NameList** list) {
    delete std::exchange(*list, nullptr);
}

// A material found under a suffixed name, such as `wood#1`, still carries the file's own `wood` in
// its `name`.
void GetMaterialByName3ds(const Database* database, const char* name, Material** material) {
    const Material* const found = database->materials.find(name);
    *material = found ? new Material(*found) : nullptr;
}

void ReleaseMaterial3ds(Material** material) {
    delete std::exchange(*material, nullptr);
}

void GetMeshByName3ds(const Database* database, const char* name, mesh3ds** mesh) {
    *mesh = nullptr;
    const Mesh* const found = database->meshes.find(name);
    if (!found) return;
    *mesh = new mesh3ds{.nvertices = countOf(found->vertices),
                        .vertexarray = firstOf(found->vertices),
                        .ntextverts = countOf(found->textureVertices),
                        .textarray = firstOf(found->textureVertices),
                        .nfaces = countOf(found->faces),
                        .facearray = firstOf(found->faces),
                        .nmats = found->groups.size(),
                        .matarray = firstOf(found->groups)};
}

// Frees the record alone; the arrays stay with the database.
void RelMeshObj3ds(mesh3ds** mesh) {
    delete std::exchange(*mesh, nullptr);
}

}  // namespace kit3ds
