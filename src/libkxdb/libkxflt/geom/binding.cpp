/*
 * Turns the counts gathered with a face's vertices into bindings, shared state and a kind of
 * primitive. `PreBindPolyLPointNormals` may change the normals and the draw type, both of which
 * `BindPolygon` reads, so for a light point it has to run first. `BindPolygon` then settles
 * normals and colours, has `fltBasicPolyState` resolve the shared objects, and picks the primitive
 * last.
 */
#include "libkxflt/geom/binding.h"

#include "kx/notify.h"
#include "libkxflt/common/wvFile.h"
#include "libkxflt/geom/lpStates.h"
#include "libkxflt/geom/materials.h"
#include "libkxflt/geom/sharedFeatures.h"
#include "libkxflt/geom/textures.h"
#include "libkxflt/geom/vertices.h"

namespace flt {
namespace {

constexpr Field<std::array<float, 3>> vectorDirection{4};

// All or nothing: 3 normals for 4 vertices bind none.
int bindingIf(bool everyVertexHasOne) {
    return everyVertexHasOne ? KxBindPerVertex : KxBindOff;
}

template <class Value>
void repeatFirst(Value* values, int binding, int& count) {
    if (binding == KxBindPerVertex) values[count++] = values[0];
}

// Repeats the first vertex at the end: a wireframe of 4 vertices becomes a strip of 5. Only
// attributes bound per vertex grow with it, so the bindings must be settled before. The size check
// comes first, as each write lands one past the values in use.
void CloseLineStrip(PolyState& poly, kxdBldrGeom& geom) {
    CheckGeomSize(geom, 1);
    repeatFirst(geom.colors, geom.colorBinding, poly.colorCount);
    repeatFirst(geom.normals, geom.normalBinding, poly.normalCount);
    repeatFirst(geom.texCoords, geom.texBinding, poly.texCoordCount);
    repeatFirst(geom.coords, KxBindPerVertex, geom.numVerts);
}

int primitiveOf(const PolyState& poly, int vertices) {
    // Comes before the draw type, so even a solid face with a single vertex is drawn as a point.
    if (vertices < 2) return KxPrimPoints;
    switch (poly.drawType) {
        case drawType::closedWireframe:
        case drawType::openWireframe: return KxPrimLineStrips;
        case drawType::omnidirectionalLight:
        case drawType::unidirectionalLight:
        case drawType::bidirectionalLight: return KxPrimPoints;
        case drawType::solidCulled:
        case drawType::solidTwoSided:
        case drawType::outlined:
            if (vertices > 2) return KxPrimPolygons;
            kxNotify(KxNotifyNotice, KxNotifyCheck, "  BindPolygon(%s) solid polygon is a line",
                     poly.name.data());
            return KxPrimLineStrips;
        default: return KxPrimPolygons;
    }
}

}  // namespace

void PreBindPolyLPointNormals(PolyState& poly, kxdBldrGeom& geom, const char* vector) {
    if (vector) {
        // The one direction replaces whatever normals the lights came with.
        std::fill_n(geom.normals, geom.numVerts, kxVec3::from(Record(vector).get(vectorDirection)));
        poly.normalCount = geom.numVerts;
        poly.set(polyFlag::lighting, true);
    } else if (poly.normalCount != geom.numVerts) {
        poly.drawType = drawType::omnidirectionalLight;
        poly.normalCount = 0;
        poly.set(polyFlag::lighting, false);
    }
}

void BindPolygon(PolyState& poly, kxdBldrGeom& geom) {
    // Flat shading drops vertex normals even when every vertex has one.
    geom.normalBinding = bindingIf(poly.normalCount == geom.numVerts && !FlatFlag);
    geom.colorBinding = bindingIf(poly.colorCount == geom.numVerts);
    // Comes before the strip is closed, which reads `texBinding`; for a light point that is set in
    // here.
    fltBasicPolyState(&poly, &geom);
    geom.primType = primitiveOf(poly, geom.numVerts);
    // Both tests are needed: a closed wireframe with one vertex has become a point, and has
    // nothing to close.
    if (poly.drawType == drawType::closedWireframe && geom.primType == KxPrimLineStrips) {
        CloseLineStrip(poly, geom);
    }
}

}  // namespace flt

using namespace flt;

void fltBasicPolyState(PolyState* poly, kxdBldrGeom* geom) {
    // A light point takes its own state in place of textures and materials; the feature is
    // resolved for both kinds.
    if (poly->has(polyFlag::lightPoint)) {
        geom->texBinding = KxBindOff;
        BindPolyLPState(*poly);
    } else {
        BindPolyTextures(*poly, *geom);
        BindPolyMaterial(*poly, *geom);
        BindPolyIRMaterial(*poly);
    }
    BindPolyFeature(*poly);
}
