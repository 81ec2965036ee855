// The vertex palette of one image, as the reader holds it.
#pragma once

#include "wvformats/fltvertexpool.h"
#include "wvtin/tin.h"

namespace cat {

/// The ids that a palette vertex has been given. Several faces use it, and entering a point in a
/// table is the dearest step in reading one.
struct PaletteIds {
    int section = 0;  ///< in whose tables the ids are good
    TIN_Id vertex = TIN_NIL_VERT;
    TIN_Id normal = TIN_NIL_NORM;
    TIN_Id morphVertex = TIN_NIL_VERT;
    int morphLevel = -1;  ///< each level has a table of morph vertices to itself
};

WV_ARRAY_TYPE(PaletteIdArray, PaletteIds);

/// One palette can serve all sections of an image in turn, so that a file of many tiles is not read
/// from its start for each of them.
struct Palette {
    FLTVP_FltVertexPool* pool = nullptr;
    PaletteIdArray ids = PaletteIdArray::empty(nullptr);  ///< by position in the pool
    int section = 0;                                      ///< counts those begun
    FltStream place{};  ///< where the search for the next section goes on

    void purge() {
        FLTVP_FltVertexPoolFree(pool);
        ids.purge();
    }
};

}  // namespace cat
