// A compiled terrain: the faces of all levels of detail in one table, each leading to the faces
// that replace it at the next finer level.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/export.h"
#include "wvessential/wvmemorymgr.h"

/// Every index of a mesh is this, or in range.
constexpr std::int32_t CAT_NIL_INDEX = -1;

/// The strip id of a hidden face.
constexpr std::int32_t CAT_HIDDEN_TSTRIP = -2;

using CatPoint = std::array<float, 3>;

struct CatFace {
    std::int32_t level;                  ///< 0 is the coarsest
    std::int32_t tstrip;                 ///< faces of one strip have consecutive ids
    std::array<std::int32_t, 3> vert;    ///< points, counter-clockwise seen from above
    std::array<std::int32_t, 3> normal;  ///< of each corner
    /// The point that splits the edge from corner k to the next, at the next level. A face that has
    /// one child and no split edge has its own first point in the first place.
    std::array<std::int32_t, 3> refvert;
    std::array<std::int32_t, 3> refnormal;  ///< of each splitting point, at this face's level
    std::array<std::int32_t, 4> child;      ///< faces, packed at the front
};

/// The mesh and each of its six blocks are separate allocations of one manager. A block of no
/// elements is null.
struct CatMesh {
    std::int32_t numLevels;
    std::int32_t numPoints;
    std::int32_t numNormals;
    std::int32_t numFaces;
    std::int32_t numBaseTris;      ///< the faces of level 0, which come first
    std::array<float, 2>* levels;  ///< room for a range of each level; zeros
    CatPoint* points;
    CatPoint* refPoints;  ///< from each point to where it morphs
    CatPoint* normals;
    CatPoint* refNormals;  ///< from each normal to what it morphs into
    CatFace* faces;
};

/// Takes null.
KX_API void CATC_FreeMesh(CatMesh* mesh, WVMEMMGR_MemoryMgr* memmgr);

namespace cat {

/// What a terrain's records hold that its mesh does not show, for whoever reads them to tell.
struct Losses {
    /// By level of the mesh: how many of its faces no base face leads to, leaving out hidden ones
    /// and those that lie on a face counted already. The mesh keeps them, but they are never drawn,
    /// nor are the faces that lie on them. Level 0 has none.
    std::vector<int> unreachedFaces;
    /// How many levels there are up to the last that has a triangle to make a face of. The mesh
    /// ends at the first level with none, and leaves out the rest when this is more than its own.
    int levels = 0;
    /// The first level that does not fit the one before, when the mesh leaves out faces and ends at
    /// a level that has triangles: the links that would give them faces are not all found. Else 0.
    int misfit = 0;
};

}  // namespace cat
