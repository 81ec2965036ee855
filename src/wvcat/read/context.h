// The reader's working records and its steps. Defining a triangle may raise an exception, so
// nothing here has a destructor.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "wvcat/catio.h"
#include "wvcat/read/palette.h"
#include "wvessential/wvdictionary.h"
#include "wvessential/wvstringtable.h"

namespace cat {

constexpr int maxLevels = 254;

/// Of a face name, without its NUL.
constexpr std::size_t maxNameLength = 79;

/// What CAT data says of one face.
struct TriInfo {
    int name;  ///< in the table of names
    std::int32_t firstWord;
    std::array<std::int32_t, 4> children;  ///< positions in the list of these; -1 for none
};

WV_ARRAY_TYPE(TriInfoArray, TriInfo);

/// What the files of one terrain share.
struct Reading {
    CATLDR_FindFileCallback findFile;
    CatIOAttrs* attrs;            ///< null, or with a null table, for what is not wanted
    std::string_view firstImage;  ///< which has no path to be known by
    WVSTRTBL_StringTable* pathsMet;
    int openFiles;
    Palette* firstPalette;  ///< of the first image, if the caller keeps it
};

/// One section of one file.
struct CatIOContext {
    CatIOContext(Reading& reading, FltStream* stream, TIN_TinArray* tins);
    void purge();

    Reading& reading;
    FltStream* stream;
    TIN_TinArray* tins;
    Palette ownPalette;
    Palette& palette;
    TIN_Tin* tin = nullptr;  ///< of the level being read
    int level = -1;
    PtrArray externalCats;  ///< the TIN_TinArray of each file referred to
    WVSTRTBL_StringTable* names;
    WVDICT_Dictionary* triCodes;  ///< by name
    TriInfoArray triInfos;
};

/// All of CATIO_ReadCat but the linker.
void readLevels(FltStream* stream, CATLDR_FindFileCallback findFile, std::uint64_t start,
                TIN_TinArray* tins, CatIOAttrs* attrs, Palette* palette = nullptr);

/// The same for one of the files of a terrain.
void ReadCat(Reading& reading, FltStream* stream, std::uint64_t start, TIN_TinArray* tins);

/// Reads the face that the stream stands on, and leaves the stream on the face's pop.
void ParseTri(CatIOContext& ctx);

/// Reads the file that the current record names, to be merged when the section is complete.
void HandleExternalReference(CatIOContext& ctx);

/// Reads the CAT data, if any comes before the next push or pop.
void ParseCatData(CatIOContext& ctx);

/// Lets CAT data refer to a triangle of the current level, unless an earlier one has the name.
void nameTri(CatIOContext& ctx, std::string_view name, TIN_Id tri);

/// Links the triangles as the CAT data says.
void RelinkCatTrisViaBeadIds(CatIOContext& ctx);

}  // namespace cat
