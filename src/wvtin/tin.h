// A triangulated irregular network: vertices, edges and counter-clockwise triangles over point
// tables that several networks may share.
//
// Every operation keeps three things true: no two live edges join the same vertices, a triangle
// runs counter-clockwise, and an edge names exactly the live triangles on its two sides. A null
// network, or an id that names nothing, fails an assertion. One thread at a time.
#pragma once

#include <cstdint>

#include "base/export.h"
#include "wvessential/wvarray.h"
#include "wvessential/wvdictionary.h"
#include "wvessential/wvmemorymgr.h"
#include "wvessential/wvreporter.h"
#include "wvgeom/geom2d.h"
#include "wvgeom/geom3d.h"
#include "wvgeom/pointTable.h"
#include "wvgeom/spatialIndex.h"
#include "wvtin/elements.h"

struct TINQ_Query;

/// The codes of the exceptions that the library raises.
constexpr int TIN_ERR_ABORT = 1;     ///< a reporter asked to stop
constexpr int TIN_ERR_TOPOLOGY = 2;  ///< a second triangle on one side of an edge

constexpr std::uint32_t TIN_OWNS_VERTICES = 1u << 31;
constexpr std::uint32_t TIN_OWNS_NORMALS = 1u << 30;
constexpr std::uint32_t TIN_TSTRIPPED = 1u << 29;
constexpr std::uint32_t TIN_KEEP_EDGES_SORTED = 1u << 28;  ///< redefining an edge repairs the index
constexpr std::uint32_t TIN_TRI_INDEX_VALID = 1u << 27;

/// In place of a strip number: the network has no strips, or a reporter stopped the run.
constexpr int TIN_NO_TSTRIPS = -1;

struct TIN_Tin {
    WVMEMMGR_MemoryMgr* memmgr;
    G3D_Mbr mbr;  ///< of the ends of every edge ever defined
    G3D_PtTable* vertextable;
    G3D_PtTable* morphtable;
    G3D_PtTable* normaltable;
    IntArray morphids;  ///< by vertex; may be shorter than the vertex table
    TIN_EdgeArray edges;
    IntArray edgeindex;  ///< the live edges; read it through TIN_EdgeIndex, which puts it in order
    TIN_TriArray tris;
    IntArray triindex;  ///< the live triangles by their vertices, while TIN_TRI_INDEX_VALID is set
    IntArray deletededges;
    IntArray deletedtris;
    std::uint32_t flags;
    int mintstripid;
    int maxtstripid;
    WVDICT_Dictionary* dictionary;
    TINQ_Query* query;
    std::uint32_t numsortededges;  ///< how many leading entries of `edgeindex` are in order
    IntArray newedges;             ///< a hash table of the entries behind those
};

/// One network for each level of detail, the coarsest first.
WV_DECLARE_ARRAY(TIN_TinArray, TIN_Tin*);

// Life cycle.

/// A table that is given stays the caller's and must outlive the network; for a null one the
/// network makes its own. Vertices of its own table merge when they lie within `tolerance` in x and
/// y. Gives null when memory runs out.
KX_API TIN_Tin* TIN_NewTin(WVMEMMGR_MemoryMgr* memmgr, G3D_PtTable* vertextable,
                           G3D_PtTable* normaltable, double tolerance);
/// The same, in a record of the caller's.
KX_API void TIN_InitTin(TIN_Tin* tin, WVMEMMGR_MemoryMgr* memmgr, G3D_PtTable* vertextable,
                        G3D_PtTable* normaltable, double tolerance);
/// Frees what the network owns. The record must be initialised again before any other use.
KX_API void TIN_PurgeTin(TIN_Tin* tin);
/// Takes null.
KX_API void TIN_FreeTin(TIN_Tin* tin);
/// Makes an initialised network equal to another. It keeps its manager and its tables, whose
/// contents are replaced unless the two share them.
KX_API void TIN_BeCopyOfTin(TIN_Tin* copy, const TIN_Tin* tin);
/// With `share`, the copy uses the vertex and normal tables of `tin` in place of copies.
KX_API TIN_Tin* TIN_CopyTin(const TIN_Tin* tin, int share);
/// Frees the array and its networks, last to first, so that later ones may use the first's tables.
KX_API void TIN_FreeTinArray(TIN_TinArray* tins);

// Accessors.

KX_API WVMEMMGR_MemoryMgr* TIN_MemoryMgr(const TIN_Tin* tin);
/// For the client's own keyed data.
KX_API WVDICT_Dictionary* TIN_UserDictionary(const TIN_Tin* tin);
KX_API G3D_PtTable* TIN_GetVertexTable(const TIN_Tin* tin);
KX_API G3D_PtTable* TIN_GetNormalTable(const TIN_Tin* tin);
KX_API std::uint32_t TIN_NumVertices(const TIN_Tin* tin);
KX_API std::uint32_t TIN_NumNormals(const TIN_Tin* tin);
/// These two count deleted elements too.
KX_API std::uint32_t TIN_NumEdges(const TIN_Tin* tin);
KX_API std::uint32_t TIN_NumTris(const TIN_Tin* tin);
KX_API G3D_Mbr* TIN_Get3DMbr(const TIN_Tin* tin, G3D_Mbr* mbr);
KX_API G2D_Mbr* TIN_Get2DMbr(const TIN_Tin* tin, G2D_Mbr* mbr);

// Vertices, morph vertices and normals. A point that merges with an earlier one gets that one's id.
// A pointer into a table holds until the table's next definition, by any TIN that shares it, or
// search, where the table is reached by TIN_GetVertexTable or TIN_GetNormalTable; a pointer to a
// morph vertex, also until TIN_ResetMorphVerticesAndNormals. A copy of the TIN leaves it good.

KX_API TIN_Id TIN_DefineVertex(TIN_Tin* tin, const G3D_Pt* p);
KX_API TIN_Id TIN_DefineVertexXYZ(TIN_Tin* tin, double x, double y, double z);
KX_API G3D_Pt* TIN_GetVertex(const TIN_Tin* tin, TIN_Id vertId);
/// These two give a vertex its morph target, and return the morph id.
KX_API TIN_Id TIN_DefineMorphVertexId(TIN_Tin* tin, TIN_Id vertId, TIN_Id morphId);
KX_API TIN_Id TIN_DefineMorphVertex(TIN_Tin* tin, TIN_Id vertId, const G3D_Pt* p);
/// Nil, and null, for a vertex without a morph target.
KX_API TIN_Id TIN_GetMorphVertexId(const TIN_Tin* tin, TIN_Id vertId);
KX_API G3D_Pt* TIN_GetMorphVertex(const TIN_Tin* tin, TIN_Id vertId);
/// Forgets all morph targets and morph normals, and the face normals too.
KX_API void TIN_ResetMorphVerticesAndNormals(TIN_Tin* tin);
KX_API TIN_Id TIN_DefineNormal(TIN_Tin* tin, const G3D_Pt* p);
/// Null for nil.
KX_API G3D_Pt* TIN_GetNormal(const TIN_Tin* tin, TIN_Id normId);

// Edges and triangles. A pointer to one holds until the next definition, edit or strip generation.

KX_API TIN_Edge* TIN_GetEdge(const TIN_Tin* tin, TIN_Id edgeId);
/// The live edge between two vertices, or nil.
KX_API TIN_Id TIN_FindEdge(const TIN_Tin* tin, TIN_Id v0, TIN_Id v1);
/// The live edge between two different vertices, made if there is none.
KX_API TIN_Id TIN_DefineEdge(TIN_Tin* tin, TIN_Id v0, TIN_Id v1);
/// The ids of the live edges, ascending by `vert[0]` and then `vert[1]`, until the next change.
KX_API const IntArray* TIN_EdgeIndex(TIN_Tin* tin);

KX_API TIN_Tri* TIN_GetTri(const TIN_Tin* tin, TIN_Id triId);
/// Appends a triangle of three different vertices, swapping `b` and `c` if they run clockwise.
/// Raises TIN_ERR_TOPOLOGY when its side of one of its edges is taken. Nothing is undone then: the
/// triangle exists, and the edges before that one name it.
KX_API TIN_Id TIN_DefineTri(TIN_Tin* tin, TIN_Id a, TIN_Id b, TIN_Id c);
KX_API TIN_Id TIN_DefineTriViaPts(TIN_Tin* tin, const G3D_Pt* a, const G3D_Pt* b, const G3D_Pt* c);
/// A live triangle with these three different vertices, or nil. The first call after a change
/// sorts the triangles, so look up in batches.
KX_API TIN_Id TIN_FindTri(TIN_Tin* tin, TIN_Id a, TIN_Id b, TIN_Id c);

// Edits. What they redefine keeps its id and `attrindex`, and loses its flags, normals and links.

/// Flips the diagonal of the edge's two triangles. Gives 0, and changes nothing, unless the edge is
/// unconstrained and the two make a strictly convex quadrilateral.
KX_API int TIN_RotateEdge(TIN_Tin* tin, TIN_Id edgeId);
/// Makes three triangles of one. Gives 0, and changes nothing, unless the triangle is live and the
/// vertex strictly inside it.
KX_API int TIN_SplitTri(TIN_Tin* tin, TIN_Id triId, TIN_Id vertId);
/// Splits a live edge and its triangles at a vertex that the caller knows to lie on it. The edge
/// keeps the half at its `vert[0]`, the result is the other, and both have its flags.
KX_API TIN_Id TIN_SplitEdge(TIN_Tin* tin, TIN_Id edgeId, TIN_Id vertId);
KX_API void TIN_DeleteTri(TIN_Tin* tin, TIN_Id triId);
/// Deletes its triangles too.
KX_API void TIN_DeleteEdge(TIN_Tin* tin, TIN_Id edgeId);
/// These two list what was deleted since the last compression, in that order.
KX_API IntArray* TIN_DeletedEdges(TIN_Tin* tin);
KX_API IntArray* TIN_DeletedTris(TIN_Tin* tin);
/// Makes the ids dense again, by moving the highest live elements into the lowest holes. A map that
/// is not null receives the new id, or nil, for each old one. Links between levels are not updated.
KX_API void TIN_CompressTin(TIN_Tin* tin, IntArray* edgemap, IntArray* trimap);

// The network as a whole. A reporter may always be null.

/// Flips edges until those in `edgesToCheck` (null: all), and those that the flips disturb, pass
/// the empty-circle test or cannot be flipped. The list is used up, and each edge that was flipped
/// is appended once to `flippedEdges` unless that is null. A reporter may stop the run early.
KX_API void TIN_EnforceDelaunayConstraints(TIN_Tin* tin, IntArray* edgesToCheck,
                                           IntArray* flippedEdges, WVRPT_Reporter* reporter);
/// Gives each triangle the normal of its plane (zero if its corners are in line), and each corner
/// the normalised sum of those at its vertex. Gives 1, or raises TIN_ERR_ABORT.
KX_API int TIN_ComputeNormals(TIN_Tin* tin, WVRPT_Reporter* reporter);
KX_API G3D_Plane* TIN_GetTriPlane(const TIN_Tin* tin, TIN_Id triid, G3D_Plane* plane);
/// The centre of the triangle's bounding rectangle, which is not its centre of mass.
KX_API G2D_Pt* TIN_GetTriCentroid(const TIN_Tin* tin, TIN_Id triid, G2D_Pt* centroid);
/// Fills `result` with the live triangles whose centroids lie in the polygon of the `count`
/// vertices of `hull`, and gives their number. With an index, a triangle must also lie wholly
/// within the polygon's bounding rectangle.
KX_API int TIN_FindTrisEnclosedByHull(const TIN_Tin* tin, const TIN_Id* hull, int count,
                                      G2D_SpatialIndex* index, IntArray* result);
/// An index of the live triangles as they are now. The caller frees it.
KX_API G2D_SpatialIndex* TIN_SpatialIndexOfTris(TIN_Tin* tin);
KX_API void TIN_SelectAllTris(TIN_Tin* tin, int select);
KX_API void TIN_SelectAllEdges(TIN_Tin* tin, int select);

// Triangle strips; "wvtin/tintstrip.h" says how they are numbered.

/// TINTS_GenerateTStrips, after which the triangles are sorted by strip number. That changes their
/// ids, so links between levels and a client's own lists no longer hold.
KX_API int TIN_GenerateTStrips(TIN_Tin* tin, int tsid, WVRPT_Reporter* reporter);
/// The same as TINTS_ReconstructTStrips.
KX_API int TIN_ReconstructTStrips(TIN_Tin* tin, int tsid, WVRPT_Reporter* reporter);
/// Whether a strip run was completed and no triangle has been defined or redefined since.
KX_API int TIN_IsTStripped(const TIN_Tin* tin);
/// The number that the last run was given, and one above all that it handed out.
KX_API int TIN_MinTStripId(const TIN_Tin* tin);
KX_API int TIN_MaxTStripId(const TIN_Tin* tin);
