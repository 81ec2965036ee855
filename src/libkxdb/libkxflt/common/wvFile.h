// What a load knows about each .flt file that it reads.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/export.h"
#include "libkxflt/common/firstFit.h"

class kxGroup;
class kxList;
class kxNode;
struct fltKeyTable;
struct WvGCAttr;
struct WvOverrideFiles;

namespace cat {
struct Palette;
}

namespace flt {

/// The format revisions at which the layout of some record changes.
namespace revision {
constexpr int v14_2 = 1420;
constexpr int v15_1 = 1510;
constexpr int v15_4 = 1540;
}  // namespace revision

/// Looks a colour index up in a colour palette record.
using ColorConverter = void (*)(const char* palette, float rgb[3], int index);

struct InstDefSlot {
    kxNode* root = nullptr;  ///< never part of the scene: only its clones are
    int id = 0;
};

/// The value of `WvFile::pendingDefDepth` while no definition is waiting for its root.
constexpr int noPendingDefinition = -2;

}  // namespace flt

/// Records are pointers into the image, and are good only while the image is attached.
struct WvFile {
    WvFile* next = nullptr;  ///< the root is first; a file comes right after the one that names it
    WvFile* parent = nullptr;  ///< the file whose external reference brought this one in
    int outerDepth = 0;        ///< how deeply that reference is nested, through all files
    WvGCAttr* gcAttr = nullptr;
    WvOverrideFiles* overrideFiles = nullptr;

    char* image = nullptr;   ///< checked as image.h describes
    char* cursor = nullptr;  ///< the record being converted
    char* end = nullptr;     ///< behind the last byte; a zero head lies here
    std::int64_t size = 0;

    kxGroup* rootGroup = nullptr;
    bool unreadable = false;    ///< then `rootGroup` is in no scene, and goes with this record
    double unitMultiplier = 0;  ///< from the file's units to those asked for
    int vertexStorage = 0;
    int formatRevision = 0;
    char path[200] = {};  ///< as the file was named, cut to fit
    int projection = 0;

    int colorRevision = 0;
    const char* colorPalette = nullptr;
    const char* materialTable = nullptr;  ///< the record that holds all materials before 15.1
    fltKeyTable* soundTable = nullptr;
    const char* vertexPalette = nullptr;  ///< its `vertexPalette::wholeLength` lies in the image
    std::shared_ptr<cat::Palette> terrainPalette;  ///< the same, as the terrain reader holds it

    kxList* lightPalettes = nullptr;  ///< of records, as are the next three
    kxList* materials = nullptr;
    kxList* texMaps = nullptr;
    kxList* textures = nullptr;
    kxList* textureCache = nullptr;   ///< by position in `textures`
    kxList* alignedGeodes = nullptr;  ///< geodes that wait to be draped
    kxList* asds = nullptr;           ///< terrain nodes
    kxList* externalRefs = nullptr;   ///< of `InstRefPair`: references to files already converted
    kxList* instanceRefs = nullptr;   ///< of `InstRefPair`
    kxList* replications = nullptr;   ///< of `ReplicationRec`

    /// The positions of the records in the four palette lists, by the index that each record gives.
    flt::FitIndex lightIndex, materialIndex, texMapIndex, textureIndex;

    flt::ColorConverter convertColor = nullptr;

    int lastDefIndex = -1;                           ///< the highest number in `instanceDefs`
    int pendingDefDepth = flt::noPendingDefinition;  ///< of the definition whose root is to come
    std::vector<flt::InstDefSlot> instanceDefs;      ///< only the slots in use, by rising number
};

/// The file being converted and the file that the load was asked for. Null between loads.
KX_API WvFile* CurWvFile;
KX_API WvFile* RootWvFile;

/// Not 0 while the faces of a flat-shaded object are converted.
KX_API int FlatFlag;
