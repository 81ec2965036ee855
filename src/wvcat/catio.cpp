/*
 * Makes the tables of `attrs`, if wanted, with the memory manager of `tins`, then reads the levels
 * and links them.
 */
#include "wvcat/catio.h"

#include "wvcat/catlink.h"
#include "wvcat/read/context.h"

WV_DEFINE_ARRAY(FltPolyArray)
WV_DEFINE_INDEX_ARRAY(FltVertexIxArray)

int catio_ignore_cat_data = 0;

int CATIO_ReadCat(FltStream* stream, CATLDR_FindFileCallback findFile, std::uint64_t start,
                  TIN_TinArray* tins, CatIOAttrs* attrs) {
    WV_ASSERT(stream);
    WV_ASSERT(tins);
    if (attrs) *attrs = {{}, FltVertexIxArrayNew(tins->memmgr), FltPolyArrayNew(tins->memmgr)};
    cat::readLevels(stream, findFile, start, tins, attrs);
    // Linking needs every level in place, so it comes last.
    return CATLINK_ReconstructHierarchy(tins, nullptr);
}
