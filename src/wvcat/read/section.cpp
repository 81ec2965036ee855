/*
 * Reads one section of a terrain image into levels and joins in the files it refers to. readLevels
 * sets up what the files share, and ReadCat handles one of them: ParseCat takes palette, CAT
 * record, CAT data and LODs in that order, then the triangles are linked and the referenced files
 * merged. A referenced file comes back through ReadCat with a context of its own, which has to be
 * purged by hand.
 */
#include "wvcat/catmerge.h"
#include "wvcat/levels.h"
#include "wvcat/read/context.h"
#include "wvessential/wvexception.h"

namespace cat {
namespace {

namespace op = flt::op;

/// Enters the next push, unless a pop comes first, and has `readChild` read each record under it
/// and step on. The stream ends up behind the matching pop, even if an exception is raised, so that
/// whoever catches that can go on with the rest of the file.
template <class ReadChild>
void readChildren(FltStream* stream, ReadChild readChild) {
    if (FLTSTR_SkipUntil(stream, op::push, op::pop, op::none) != op::push) return;
    const int depth = FLTSTR_Depth(stream);
    // The push counts as the outer depth, so whatever lies under it is greater, however deeply
    // nested. If the pop is missing, op::none ends the loop.
    const auto inside = [=] {
        return FLTSTR_OpCode(stream) != op::none && FLTSTR_Depth(stream) > depth;
    };
    FLTSTR_NextRecord(stream);
    wv::onRaise(
        [&] {
            while (inside()) readChild(FLTSTR_OpCode(stream));
        },
        [&] {
            while (inside()) FLTSTR_NextRecord(stream);
        });
}

void ParseCatLod(CatIOContext& ctx) {
    ctx.tin = TinAtLOD(ctx.tins, ++ctx.level);
    readChildren(ctx.stream, [&](int opcode) {
        if (opcode == op::face) ParseTri(ctx);
        if (opcode == op::externalReference) HandleExternalReference(ctx);
        FLTSTR_NextRecord(ctx.stream);
    });
}

bool readPalette(CatIOContext& ctx) {
    Palette& palette = ctx.palette;
    // The ids carry this number, so raising it puts those of earlier sections out of use without a
    // pass over the array.
    ++palette.section;
    if (palette.pool) {
        *ctx.stream = palette.place;
        return true;
    }
    if (!FLTSTR_SkipToOpCode(ctx.stream, op::vertexPalette)) return false;
    palette.pool = FLTVP_ReadVertexPool(ctx.stream);
    if (!palette.pool) return false;
    palette.ids.resize(palette.pool->size(), {});
    if (const CatIOAttrs* attrs = ctx.reading.attrs; attrs && attrs->vertices) {
        for (const FltVertex& vertex : *palette.pool) attrs->vertices->define(vertex, false);
    }
    return true;
}

bool readCatRecord(CatIOContext& ctx, std::uint64_t start) {
    const int found = start != 0 ? FLTSTR_SkipToRecord(ctx.stream, op::cat, start)
                                 : FLTSTR_SkipToOpCode(ctx.stream, op::cat);
    // Saved before the result is tested, so that the next section goes on from where this search
    // stopped, even after a miss.
    ctx.palette.place = *ctx.stream;
    if (!found) return false;
    if (CatIOAttrs* attrs = ctx.reading.attrs) {
        FLTSTR_CopyRecordData(ctx.stream, attrs->catBody.data(), 0, attrs->catBody.size());
    }
    return true;
}

bool ParseCat(CatIOContext& ctx, std::uint64_t start) {
    if (!readPalette(ctx) || !readCatRecord(ctx, start)) return false;
    // Must come before the faces, as nameTri drops every name while triInfos is empty.
    ParseCatData(ctx);
    readChildren(ctx.stream, [&](int opcode) {
        // ParseCatLod has already gone behind the LOD's pop, so another step would lose a record.
        // Levels run from 0 to 253; after that a further LOD is only stepped through, and its
        // faces are ignored.
        if (opcode == op::lod && ctx.level + 1 < maxLevels) return ParseCatLod(ctx);
        if (opcode == op::externalReference) HandleExternalReference(ctx);
        FLTSTR_NextRecord(ctx.stream);
    });
    return true;
}

}  // namespace

// The caller's palette is taken only for a stream over the first image's own bytes, compared by
// address. Otherwise palette refers to ownPalette in the same object, so a context must not be
// copied.
CatIOContext::CatIOContext(Reading& reading, FltStream* stream, TIN_TinArray* tins)
    : reading(reading),
      stream(stream),
      tins(tins),
      ownPalette{.ids = PaletteIdArray::empty(tins->memmgr)},
      palette(reading.firstPalette && stream->data == reading.firstImage.data()
                  ? *reading.firstPalette
                  : ownPalette),
      externalCats(PtrArray::empty(tins->memmgr)),
      names(WVSTRTBL_NewStringTable(tins->memmgr)),
      triCodes(WVDICT_NewDictionary(nullptr, tins->memmgr)),
      triInfos(TriInfoArray::empty(tins->memmgr)) {}

void CatIOContext::purge() {
    // A palette kept by the caller is left alone, since later sections go on using its pool and
    // ids.
    ownPalette.purge();
    for (void* external : externalCats) TIN_FreeTinArray(static_cast<TIN_TinArray*>(external));
    externalCats.purge();
    WVSTRTBL_FreeStringTable(names);
    WVDICT_FreeDictionary(triCodes);
    triInfos.purge();
}

void ReadCat(Reading& reading, FltStream* stream, std::uint64_t start, TIN_TinArray* tins) {
    CatIOContext ctx(reading, stream, tins);
    wv::finally(
        [&] {
            if (!ParseCat(ctx, start)) return;
            // Only this file's names are known here; a referenced file has linked its own
            // triangles in its own ReadCat.
            if (!catio_ignore_cat_data) RelinkCatTrisViaBeadIds(ctx);
            for (void* external : ctx.externalCats) {
                CATMERGE_MergeContents(tins, static_cast<TIN_TinArray*>(external));
            }
        },
        [&] { ctx.purge(); });
}

void readLevels(FltStream* stream, CATLDR_FindFileCallback findFile, std::uint64_t start,
                TIN_TinArray* tins, CatIOAttrs* attrs, Palette* palette) {
    Reading reading{findFile,
                    attrs,
                    std::string_view(stream->data, stream->length),
                    WVSTRTBL_NewStringTable(tins->memmgr),
                    0,
                    palette};
    wv::finally([&] { ReadCat(reading, stream, start, tins); },
                [&] { WVSTRTBL_FreeStringTable(reading.pathsMet); });
}

}  // namespace cat
