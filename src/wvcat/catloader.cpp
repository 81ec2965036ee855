#include "wvcat/catloader.h"

#include "wvcat/catcompiler.h"
#include "wvcat/catio.h"
#include "wvcat/catlink.h"
#include "wvcat/levels.h"
#include "wvcat/read/context.h"
#include "wvessential/wvexception.h"

namespace {

/// Before the levels are linked: how many there are up to the last with a triangle. The linker
/// frees every level behind one without triangles, and so the compiler cannot count those. Hidden
/// ground counts as well, as what it is linked to is not known yet.
int levelsWithTriangles(TIN_TinArray& tins) {
    for (int level = static_cast<int>(tins.size()) - 1; level >= 0; --level) {
        const std::span<const TIN_Tri> tris = cat::trisOf(tins[level]);
        if (std::any_of(tris.begin(), tris.end(),
                        [](const TIN_Tri& tri) { return cat::isLive(tri); })) {
            return level + 1;
        }
    }
    return 0;
}

}  // namespace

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
                          Losses* losses) {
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
            const int levelsRead = losses ? levelsWithTriangles(*tins) : 0;
            std::uint32_t misfit;
            cat::reconstructHierarchy(tins, nullptr, &misfit);
            CatMesh* compiled = cat::compileMesh(tins, memmgr, scale, misfit, losses);
            const bool freedFaces = levelsRead > static_cast<int>(tins->size());
            if (compiled && freedFaces) losses->levels = levelsRead;
            return compiled;
        },
        [&] {
            *endofcat = FLTSTR_ByteOffset(stream);
            FLTSTR_Close(stream);
            TIN_FreeTinArray(tins);
        });
    if (output) *output = {mesh, attrs.catBody};
    return mesh;
}
