#include "libkxflt/terrain/cat.h"

#include <filesystem>
#include <string>

#include "kx/builder.h"
#include "kx/file.h"
#include "kx/notify.h"
#include "libkxflt/common/budget.h"
#include "libkxflt/common/scan.h"
#include "libkxflt/common/settings.h"
#include "libkxflt/geom/polyState.h"
#include "libkxflt/geom/sharedPalette.h"
#include "libkxflt/palettes/cTable.h"
#include "libkxflt/terrain/arrays.h"
#include "libkxflt/terrain/kxdTerrain.h"
#include "wvcat/catloader.h"
#include "wvessential/wvexception.h"

namespace flt {
namespace {

namespace catRecord {
constexpr Field<std::uint8_t> drawType{20};
constexpr Field<std::int16_t> detailTexture{28};
constexpr Field<std::int16_t> texture{30};
constexpr Field<std::int16_t> material{32};
constexpr Field<std::int16_t> surfaceMaterial{34};
constexpr Field<std::int16_t> textureMapping{48};
constexpr Field<std::int32_t> color1{52};
constexpr Field<std::int32_t> color2{56};

constexpr int notDrawn = 0;
constexpr int wireframe = 2;
constexpr int noColor = -1;

/// Revision 15.4 has a second layout, in which the fields above come earlier.
constexpr std::size_t shortLength = 68;
constexpr std::size_t shortShift = 4;
}  // namespace catRecord

/// A CAT record of either layout.
class CatRecord {
public:
    explicit CatRecord(const WvFile& file)
        : record_(file.cursor),
          isShort_(file.formatRevision == revision::v15_4 &&
                   record_.size() == catRecord::shortLength) {}

    std::string_view id() const { return record_.text(bead::id); }

    template <class T>
    T get(Field<T> field) const {
        return record_.get(Field<T>{field.offset - (isShort_ ? catRecord::shortShift : 0)});
    }

    int GetCatDrawType() const { return get(catRecord::drawType); }
    bool HasCatColor1() const { return get(catRecord::color1) != catRecord::noColor; }
    bool HasCatColor2() const { return get(catRecord::color2) != catRecord::noColor; }

    /// The draw type of a face that looks the same.
    int ReMapCatDrawType() const {
        const bool isWireframe = GetCatDrawType() == catRecord::wireframe;
        return isWireframe ? drawType::openWireframe : drawType::solidCulled;
    }

private:
    Record record_;
    bool isShort_;
};

void* CATMalloc(WVMEMMGR_MemoryMgr*, std::size_t size) {
    return kxMalloc(size, kxGetSharedArena());
}

void CATFree(WVMEMMGR_MemoryMgr*, void* block) {
    kxDelete(block);
}

WVMEMMGR_MemoryMgr CATMemoryMgr{CATMalloc, nullptr, CATFree};

/// Every section that names a file has it read and compiled anew, and so pays for it.
int CATFindFile(const char* name, const char*, char* path, int) {
    if (!kxFindFile(name, std::span(path, CATLDR_PATH_SIZE), KxFileReadable)) return 0;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const std::optional<FileId> file = identify(path);
    constexpr int compilingCost = 4;  // against converting as many bytes of other records
    const bool isRepeat = file && expansion.hasRead(*file);
    return !error && expansion.payForReading(file, isRepeat ? size * compilingCost : size);
}

void FreeCatMesh(CatMesh* mesh) {
    CATC_FreeMesh(mesh, &CATMemoryMgr);
}

using Mesh = std::unique_ptr<CatMesh, void (*)(CatMesh*)>;

/// The cursor goes by the image's own chain, so it advances and comes to rest on a record wherever
/// the library says that it stopped.
void moveBehindSection(WvFile& file, std::size_t end) {
    do {
        file.cursor = nextRecord(file.cursor);
    } while (file.cursor < file.image + end && !Record(file.cursor).isEnd());
}

/// Faces that no coarser face leads to are kept as they are, though they are never drawn. The
/// levels are numbered as they are for the application, from 0 for the coarsest.
void reportUnreachedFaces(const WvFile& file, const CatRecord& record,
                          const std::vector<int>& unreached) {
    for (int level = 0; level < std::ssize(unreached); ++level) {
        const int faces = unreached[level];
        if (faces == 0) continue;
        const bool one = faces == 1;
        kxNotify(KxNotifyWarning, KxNotifyCheck,
                 "  CAT %s in %s: level %d has %d face%s that no coarser face leads to; %s not "
                 "drawn, nor what lies on %s",
                 std::string(record.id()).c_str(), file.path, level, faces, one ? "" : "s",
                 one ? "it is" : "they are", one ? "it" : "them");
    }
}

/// The mesh ends at the first level without faces, and so leaves out the levels behind it that have
/// some. Either that level has no triangles to draw, or it has some, but a level that does not fit
/// the one before kept the linker from finding what would give them faces.
void reportLeftOutLevels(const WvFile& file, const CatRecord& record, int kept,
                         const cat::Losses& losses) {
    const int levels = losses.levels;
    if (levels <= kept) return;
    const std::string left = levels - kept == 1 ? "level " + std::to_string(kept) + " is"
                                                : "levels " + std::to_string(kept) + " to " +
                                                      std::to_string(levels - 1) + " are";
    const int misfit = losses.misfit;
    const std::string reason = misfit > 0
                                   ? "level " + std::to_string(misfit) + " does not fit level " +
                                         std::to_string(misfit - 1)
                                   : "level " + std::to_string(kept) + " has no triangles to draw";
    const std::string keeps = kept == 1 ? "level 0" : "levels 0 to " + std::to_string(kept - 1);
    kxNotify(KxNotifyWarning, KxNotifyCheck, "  CAT %s in %s: %s left out, as %s; it keeps %s",
             std::string(record.id()).c_str(), file.path, left.c_str(), reason.c_str(),
             keeps.c_str());
}

/// With what the mesh does not show of the section, when there is a mesh.
struct Section {
    Mesh mesh;
    cat::Losses losses;
};

Section readSection(WvFile& file, const CatRecord& record) {
    if (!file.terrainPalette) file.terrainPalette = cat::newPalette();
    CatMesh* mesh = nullptr;
    std::size_t end = 0;
    cat::Losses losses;
    const int failure = wv::attempt([&] {
        mesh = cat::loadSection(file.image, file.size, &CATMemoryMgr, CATFindFile,
                                file.unitMultiplier, file.cursor - file.image, &end, nullptr,
                                file.terrainPalette.get(), &losses);
    });
    moveBehindSection(file, end);
    if (failure) {
        std::string reason = _wvexcp_desc ? _wvexcp_desc : "unknown error";
        if (reason.ends_with('\n')) reason.pop_back();
        kxNotify(KxNotifyWarning, KxNotifyCheck, "  CAT %s in %s not loaded: %s",
                 std::string(record.id()).c_str(), file.path, reason.c_str());
    }
    return {Mesh(mesh, FreeCatMesh), std::move(losses)};
}

float GetChanLODScale(kxChannel* channel) {
    const float scale = kxGetChanLODAttr(channel, KxChanLODScale);
    return scale > 0 ? scale : 1;
}

float GetChanStress(kxChannel* channel) {
    const float stress = kxGetChanStress(channel);
    return stress > 0 ? stress : 1;
}

kxdTerrainScaleFunc GetScaleFunc() {
    constexpr int byLODScale = 1;
    constexpr int byStress = 2;
    if (settings.doCATScaler == byStress) return GetChanStress;
    if (settings.doCATScaler != byLODScale) {
        kxNotify(KxNotifyNotice, KxNotifyUsage, "  unknown CAT scalar, using LOD_SCALE");
    }
    return GetChanLODScale;
}

void FillPolyState(PolyState& poly, const CatRecord& record) {
    poly.setName(record.id());
    poly.color1 = record.get(catRecord::color1);
    poly.color2 = record.get(catRecord::color2);
    poly.detailIndex = record.get(catRecord::detailTexture);
    poly.materialIndex = record.get(catRecord::material);
    poly.surfaceMaterialCode = record.get(catRecord::surfaceMaterial);
    poly.textureIndex = record.get(catRecord::texture);
    poly.texMapIndex = record.get(catRecord::textureMapping);
    poly.drawType = record.ReMapCatDrawType();

    poly.set(polyFlag::color1, record.HasCatColor1());
    poly.set(polyFlag::color2, record.HasCatColor2());
    poly.set(polyFlag::detail, poly.textureIndex >= 0 && poly.detailIndex >= 0);
    poly.set(polyFlag::texMap, poly.texMapIndex >= 0);
    poly.set(polyFlag::hidden, record.GetCatDrawType() == catRecord::notDrawn);
}

/// Treats the whole terrain as one face, whose colour is left as the first of `geom`.
void FillGlobalPolyState_check(PolyState& poly, kxdBldrGeom& geom, const WvFile& file,
                               const CatRecord& record) {
    FillPolyState(poly, record);
    poly.colorCount = 1;
    // Up to 15.4 a colour of 0 stood for none.
    const bool isWhite =
        !poly.has(polyFlag::color1) || (file.formatRevision <= revision::v15_4 && poly.color1 == 0);
    geom.colors[0] = isWhite ? kxVec4{1, 1, 1, 1} : colorOf(false, poly.color1, 1);
    fltBasicPolyState(&poly, &geom);
}

kxGeoState* GetGlobalGState(const PolyState& poly) {
    SharedPalette* palette = fltGetCurSharedPalette();
    const int index = fltGetPaletteGStateIndex(palette, &poly);
    return static_cast<kxGeoState*>(kxGet(gstatesOfMap(palette, 0), index));
}

void CleanRedundantFaceChildren(CatMesh& mesh) {
    for (CatFace& face : std::span(mesh.faces, mesh.numFaces)) {
        for (auto child = face.child.begin(); child != face.child.end(); ++child) {
            std::replace(child + 1, face.child.end(), *child, CAT_NIL_INDEX);
        }
    }
}

/// Gives the node a table whose elements are `element(0)` and so on.
template <class Element>
void setTable(kxASD* asd, KxASDTable which, int contents, int count, Element element) {
    const auto table = newSharedArray<decltype(element(0))>(count);
    for (int i = 0; i < count; ++i) table[i] = element(i);
    kxASDAttr(asd, which, contents, count, table.get());
}

kxASDFace terrainFace(const CatFace& face) {
    return {.level = face.level,
            .tstrip = face.tstrip,
            .vert = face.vert,
            .attr = face.normal,
            .refvert = face.refvert,
            .refattr = face.refnormal,
            .child = face.child,
            .gstate = 0,
            .mask = face.tstrip == CAT_HIDDEN_TSTRIP ? KxASDFaceHidden : std::uint16_t{0}};
}

void SetTerrainData(kxASD* asd, const CatMesh& mesh, const kxdBldrGeom& geom) {
    setTable(asd, KxASDLODRanges, KxASDPlain, mesh.numLevels, [&](int i) {
        return kxASDLODRange{mesh.levels[i][0], mesh.levels[i][1]};
    });
    setTable(asd, KxASDVertices, KxASDVertexIds, mesh.numPoints, [&](int i) {
        return kxASDVert{.position = kxVec3::from(mesh.points[i]),
                         .morph = kxVec3::from(mesh.refPoints[i]),
                         .neighbors = {KxASDNone, KxASDNone},
                         .id = i};
    });
    setTable(asd, KxASDFaces, KxASDPlain, mesh.numFaces,
             [&](int i) { return terrainFace(mesh.faces[i]); });
    setTable(asd, KxASDOverallAttr, KxASDNormals | KxASDColors, 1, [&](int) {
        return kxASDShading{
            .normal = {0, 0, 1}, .normalDelta = {}, .color = geom.colors[0], .colorDelta = {}};
    });
    kxASDMorphAttrs(asd, KxASDPlain);
    kxASDNumBaseFaces(asd, mesh.numBaseTris);
    kxASDMaxMorphDepth(asd, mesh.numLevels, 0);
}

kxASD* convertCat(WvFile& file) {
    const CatRecord record(file);
    const Section section = readSection(file, record);
    const Mesh& mesh = section.mesh;
    if (!mesh || record.GetCatDrawType() == catRecord::notDrawn) return nullptr;
    reportUnreachedFaces(file, record, section.losses.unreachedFaces);
    reportLeftOutLevels(file, record, mesh->numLevels, section.losses);

    kx::Owned<kxASD> asd(kxdTerrainNode(GetScaleFunc()));
    const std::unique_ptr<kxdBldrGeom, void (*)(kxdBldrGeom*)> geom(kxdNewGeom(1), kxdDelGeom);
    PolyState poly;
    FillGlobalPolyState_check(poly, *geom, file, record);
    const auto gstates = newSharedArray<kxGeoState*>(1);
    gstates[0] = GetGlobalGState(poly);

    CleanRedundantFaceChildren(*mesh);
    SetTerrainData(asd.get(), *mesh, *geom);
    kxASDGStates(asd.get(), gstates.get(), 1);
    kxASDEvalMethod(asd.get(), KxASDEvalByDistance);
    return asd.release();
}

}  // namespace
}  // namespace flt

kxASD* fltConvCAT(WvFile* file) {
    return flt::convertCat(*file);
}
