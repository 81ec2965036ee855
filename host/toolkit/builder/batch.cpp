/*
 * Gathers the vertices of many records into flat arrays and hands them over as one geoset. add
 * copies the attributes that a record binds per vertex, fillNormals supplies normals where they
 * are missing, and takeGeoSet moves everything into arrays from the shared arena, after which the
 * batch can be filled again.
 */
#include "builder/batch.h"

#include <new>

namespace kx {
namespace {

// Many small builds are quicker for a buffer that is kept, but a large one would only pin memory.
constexpr std::size_t largestKeptBuffer = 1024;

template <class T>
void append(Buffer<T>& buffer, const T* values, std::span<const int> vertices) {
    // Vertices may repeat: the list 0 1 2 0 2 3 makes six values out of a quad's four.
    T* next = buffer.extend(vertices.size());
    for (const int vertex : vertices) *next++ = values[vertex];
}

template <class T>
T* takeArray(Buffer<T>& buffer) {
    auto* const array = static_cast<T*>(kxMalloc(buffer.size() * sizeof(T), kxGetSharedArena()));
    if (!array) throw std::bad_alloc();
    std::uninitialized_copy_n(buffer.data(), buffer.size(), array);
    buffer.clear(largestKeptBuffer);
    return array;
}

template <class T>
void takeAttribute(kxGeoSet& geoSet, int attr, Buffer<T>& buffer) {
    // An attribute without values is not set at all.
    if (buffer.size() > 0) geoSet.setAttr(attr, KxBindPerVertex, takeArray(buffer), nullptr);
}

}  // namespace

void Batch::add(const kxdBldrGeom& geom, std::span<const int> vertices) {
    append(coords_, geom.coords, vertices);
    if (geom.normalBinding == KxBindPerVertex) append(normals_, geom.normals, vertices);
    if (geom.colorBinding == KxBindPerVertex) append(colors_, geom.colors, vertices);
    if (geom.texBinding == KxBindPerVertex) append(texCoords_, geom.texCoords, vertices);
    if (kind.primType == KxPrimLineStrips) *stripLengths_.extend(1) = geom.numVerts;
}

void Batch::fillNormals(const kxVec3& normal) {
    // With 9 coordinates and 6 normals, the last 3 vertices are filled in. There must never be
    // more normals than coordinates, or the unsigned difference wraps.
    const std::size_t missing = coords_.size() - normals_.size();
    std::fill_n(normals_.extend(missing), missing, normal);
}

kxGeoSet* Batch::takeGeoSet() {
    // Owned keeps hold of the geoset until the release below, as takeArray may throw in between.
    Owned<kxGeoSet> geoSet(new kxGeoSet);
    if (!geoSet) throw std::bad_alloc();
    geoSet->setPrimType(kind.primType);
    // This must precede the takes below, which empty the buffers that numPrims counts.
    geoSet->setNumPrims(numPrims());
    if (stripLengths_.size() > 0) geoSet->setPrimLengths(takeArray(stripLengths_));
    takeAttribute(*geoSet, KxAttrCoords, coords_);
    takeAttribute(*geoSet, KxAttrNormals, normals_);
    takeAttribute(*geoSet, KxAttrColors, colors_);
    takeAttribute(*geoSet, KxAttrTexCoords, texCoords_);
    return geoSet.release();
}

int Batch::numPrims() const {
    switch (kind.primType) {
        case KxPrimTriangles: return static_cast<int>(coords_.size() / 3);
        case KxPrimLineStrips: return static_cast<int>(stripLengths_.size());
        default: return static_cast<int>(coords_.size());
    }
}

}  // namespace kx
