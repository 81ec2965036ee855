// The geometry builder: takes polygons, lines and points one by one, and gives geosets.
#pragma once

#include "kx/geoSet.h"
#include "kx/list.h"

/// The bit of `kxdBldrGeom::flags` that the builder sets on a concave polygon.
inline constexpr unsigned KxGeomConcave = 1;

/// One primitive on its way into a builder. Each array has room for `capacity` vertices.
struct kxdBldrGeom {
    unsigned flags = 0;
    int primType = KxPrimPolygons;  ///< or KxPrimLineStrips or KxPrimPoints
    int numVerts = 0;
    int capacity = 0;
    int normalBinding = KxBindOff;  ///< each is KxBindOff or KxBindPerVertex
    int colorBinding = KxBindOff;
    int texBinding = KxBindOff;
    kxVec3* coords = nullptr;
    kxVec3* normals = nullptr;
    kxVec4* colors = nullptr;
    kxVec2* texCoords = nullptr;
};

/// The arrays start as zeros.
KX_API kxdBldrGeom* kxdNewGeom(int capacity);
/// Keeps the contents. The arrays may move; the record does not.
KX_API void kxdResizeGeom(kxdBldrGeom* geom, int capacity);
KX_API void kxdDelGeom(kxdBldrGeom* geom);

enum KxBldrMode : int {
    KxBldrComputeNormals = 11,  ///< a polygon without normals gets that of its plane; on at first
    KxBldrOrient = 13,          ///< a polygon whose winding contradicts its normals is turned
    KxBldrCollapse = 256,       ///< kept for its getter
};

struct kxdGeoBuilder;

KX_API kxdGeoBuilder* kxdNewGeoBldr();
KX_API void kxdDelGeoBldr(kxdGeoBuilder* builder);
KX_API void kxdGeoBldrMode(kxdGeoBuilder* builder, int mode, int value);
KX_API int kxdGetGeoBldrMode(const kxdGeoBuilder* builder, int mode);

/// Copies `count` records, and changes only their concave flags. A polygon of n vertices becomes
/// n - 2 triangles in its own plane, with its winding.
KX_API void kxdAddGeom(kxdGeoBuilder* builder, kxdBldrGeom* geoms, int count);

/// Geosets of all that was added since the last build: one for each kind of primitive and set of
/// bindings, without index lists. They have no references and are the caller's. The list is the
/// builder's, and lasts until its next build.
KX_API const kxList* kxdBuildGSets(kxdGeoBuilder* builder);

/// The mesher's settings are kept for the getter; the builder makes no triangle strips.
enum KxMesherMode : int { KxMesherShowStrips = 0 };

KX_API void kxdMesherMode(int mode, int value);
KX_API int kxdGetMesherMode(int mode);
