// Reads a CAT section into one network for each of its levels of detail.
//
// A section is a CAT record, CAT data if the file names the children of its faces, and then,
// between a push and a pop, a level-of-detail record with its faces for each level. References to
// other files bring in the first section of each, level by level.
#pragma once

#include <array>
#include <cstdint>

#include "wvcat/catloader.h"
#include "wvessential/indexArrayTemplate.h"
#include "wvformats/fltvertexpool.h"
#include "wvtin/tin.h"

/// The bytes that follow the head of a face record, up to and with its flags.
using FltPoly = std::array<char, 44>;

namespace cat {

struct VertexOrder : wv::ComparePts3D {
    static G3D_Pt keyOf(const FltVertex& vertex) {
        return {vertex.position[0], vertex.position[1], vertex.position[2]};
    }
};

}  // namespace cat

WV_DECLARE_ARRAY(FltPolyArray, FltPoly);
WV_DECLARE_INDEX_ARRAY(FltVertexIxArray, FLTVP_FltVertexPool, cat::VertexOrder);

/// What the networks have no place for, from all the files read.
struct CatIOAttrs {
    CatRecordBody catBody;       ///< of the last CAT record
    FltVertexIxArray* vertices;  ///< the first palette vertex at each position
    FltPolyArray* faces;         ///< by `attrindex`, which triangles of other files do not keep
};

/// When this is not 0, the links between levels are inferred even where the file gives them.
KX_API int catio_ignore_cat_data;

/// Reads the section whose CAT record lies at `start` (0: the first) into an empty array, links its
/// levels, and gives the result of CATLINK_ReconstructHierarchy. `findFile` and `attrs` may be
/// null.
///
/// A face is dropped unless it has three distinct, finite corners from the palette. Levels beyond
/// the 254th are passed over, and so is a reference to a file that was met before or is not found.
///
/// Triangles that overlap along an edge raise TIN_ERR_TOPOLOGY. Either way the stream is left
/// behind the section, and the caller frees the networks and the two tables of `attrs`.
KX_API int CATIO_ReadCat(FltStream* stream, CATLDR_FindFileCallback findFile, std::uint64_t start,
                         TIN_TinArray* tins, CatIOAttrs* attrs);
