#include "wvcat/catloader.h"

#include "wvcat/catcompiler.h"
#include "wvcat/catio.h"
#include "wvcat/catlink.h"
#include "wvcat/read/context.h"
#include "wvessential/wvexception.h"

std::shared_ptr<cat::Palette> cat::newPalette() {
    return {new Palette, [](Palette* palette) {
                palette->purge();
                delete palette;
            }};
}

CatMesh* CATLDR_LoadCat(const void* fltfile, std::size_t length, WVMEMMGR_MemoryMgr* memmgr,
                        CATLDR_FindFileCallback findFile, double scale, std::size_t start,
                        std::size_t* endofcat, CatLoadOutput* output) {
    return cat::loadSection(fltfile, length, memmgr, findFile, scale, start, endofcat, output,
                            nullptr, nullptr);
}

CatMesh* cat::loadSection(const void* fltfile, std::size_t length, WVMEMMGR_MemoryMgr* memmgr,
                          CATLDR_FindFileCallback findFile, double scale, std::size_t start,
                          std::size_t* endofcat, CatLoadOutput* output, Palette* palette,
                          UnreachedFaces* unreached) {
    WV_ASSERT(fltfile);
    WV_ASSERT(length);
    WV_ASSERT(endofcat);
    if (!memmgr) memmgr = WVMEMMGR_DefaultMemoryMgr();
    if (output) *output = {};
    *endofcat = length;
    FltStream* stream = FLTSTR_OpenMem(fltfile, length);
    if (!stream) return nullptr;
    TIN_TinArray* tins = TIN_TinArrayNew(WVMEMMGR_DefaultMemoryMgr());

    // A mesh has no use for the tables of vertex and face attributes, so they are not collected.
    CatIOAttrs attrs{};
    CatMesh* mesh = wv::finally(
        [&] {
            cat::readLevels(stream, findFile, start, tins, &attrs, palette);
            CATLINK_ReconstructHierarchy(tins, nullptr);
            return cat::compileMesh(tins, memmgr, scale, unreached);
        },
        [&] {
            *endofcat = FLTSTR_ByteOffset(stream);
            FLTSTR_Close(stream);
            TIN_FreeTinArray(tins);
        });
    if (output) *output = {mesh, attrs.catBody};
    return mesh;
}
