// Compiles the linked levels of a terrain into one mesh.
#pragma once

#include "wvcat/catmesh.h"
#include "wvtin/tin.h"

/// Takes levels that CATLINK_ReconstructHierarchy has been over, whether or not it succeeded, and
/// fills in the normals that their corners lack. Points are multiplied by `scale`, where 0 means 1.
/// Null when there are no levels, or no memory for the mesh.
///
/// A triangle that repeats its parent has a face only if it leads to finer detail, and the mesh
/// ends at the first level that has no faces.
KX_API CatMesh* CATC_CompileCatMesh(TIN_TinArray* tins, WVMEMMGR_MemoryMgr* memmgr, double scale);

namespace cat {

/// CATC_CompileCatMesh, which also tells what the mesh does not show of the levels, when `losses`
/// is not null. They are left as they were when there is no mesh. `misfit` is the first level that
/// the linker found not to fit the one before, or 0.
CatMesh* compileMesh(TIN_TinArray* tins, WVMEMMGR_MemoryMgr* memmgr, double scale,
                     std::uint32_t misfit, Losses* losses);

}  // namespace cat
