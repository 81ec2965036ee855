#include "wvcat/catcompiler.h"

#include <array>
#include <vector>

#include "wvcat/levels.h"

namespace cat {
namespace {

WV_ARRAY_TYPE(CatPointArray, CatPoint);
WV_ARRAY_TYPE(CatFaceArray, CatFace);

constexpr std::int32_t none = CAT_NIL_INDEX;
constexpr std::array<std::int32_t, 3> noneOfThree{none, none, none};
constexpr G3D_Pt default_normal{0, 0, 1};

/// An index of the mesh for each id of a network.
using Translation = std::vector<std::int32_t>;

// The points are read by value: an address taken would have their table watch them for a change
// there.

/// Where a vertex morphs to: its morph target, or else where it is.
G3D_Pt morphTargetAt(const TIN_Tin* tin, TIN_Id vertex) {
    const TIN_Id target = TIN_GetMorphVertexId(tin, vertex);
    if (target == nil) return G3D_PtTableGet(TIN_GetVertexTable(tin), vertex);
    return G3D_PtTableGet(tin->morphtable, target);
}

G3D_Pt normalAt(const TIN_Tin* tin, TIN_Id normal) {
    return G3D_PtTableGet(TIN_GetNormalTable(tin), normal);
}

/// Points or normals, each with the way to its morph target.
class MorphingVectors {
public:
    explicit MorphingVectors(WVMEMMGR_MemoryMgr* memmgr)
        : values(CatPointArray::empty(memmgr)), offsets(CatPointArray::empty(memmgr)) {}
    ~MorphingVectors() {
        values.purge();
        offsets.purge();
    }
    MorphingVectors(const MorphingVectors&) = delete;
    MorphingVectors& operator=(const MorphingVectors&) = delete;

    std::int32_t MakeNewVertex(G3D_Pt value, G3D_Pt target, double scale = 1) {
        G3D_ScalePt(&value, scale);
        G3D_ScalePt(&target, scale);
        offsets.append(narrow(target.x - value.x, target.y - value.y, target.z - value.z));
        return static_cast<std::int32_t>(values.append(narrow(value.x, value.y, value.z)));
    }

    CatPointArray values;
    CatPointArray offsets;

private:
    static CatPoint narrow(double x, double y, double z) {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
};

struct Level {
    TIN_Tin* tin;
    std::span<TIN_Edge> edges;
    std::span<TIN_Tri> tris;
    /// By triangle: whether it, or a descendant, is more than a clone.
    std::vector<bool> addsDetail;
    /// By triangle; empty for a level that is not compiled.
    Translation faceOf;
};

/// Null for nil, or whatever else a half-linked level may hold.
template <class T>
const T* elementAt(std::span<T> elements, TIN_Id id) {
    return id < elements.size() ? &elements[id] : nullptr;
}

class Compiler {
public:
    Compiler(TIN_TinArray& tins, WVMEMMGR_MemoryMgr* memmgr, double scale)
        : memmgr_(memmgr),
          scale_(scale),
          pointOf_(TIN_NumVertices(tins[0]), none),
          points_(memmgr),
          normals_(memmgr),
          faces_(CatFaceArray::empty(memmgr)) {
        for (TIN_Tin* tin : tins) levels_.push_back({tin, edgesOf(tin), trisOf(tin), {}, {}});
        levels_.emplace_back();  // so that every level has a next one to look into
    }
    ~Compiler() { faces_.purge(); }

    CatMesh* compile(int misfit, Losses* losses) {
        findDetail();
        TranslateTris();
        TranslateNormals();
        CatMesh* mesh = BuildMesh();
        if (mesh && losses) *losses = countLosses(misfit);
        return mesh;
    }

private:
    int numTins() const { return static_cast<int>(levels_.size()) - 1; }

    void findDetail();
    void TranslateTris();
    bool makesFace(int level, TIN_Id id) const;
    bool TranslateTrisAtLevel(int level);
    std::int32_t TranslateTri(int level, const TIN_Tri& tri);
    std::int32_t TranslateVertex(int level, TIN_Id vertex);
    void ConnectChildFacesToTheirParents(int level);
    std::vector<int> countUnreached() const;
    Losses countLosses(int misfit) const;

    void TranslateNormals();
    void TranslateNormalsAtLevel(int level);
    G3D_Pt normalOfSplit(int level, const TIN_Tri& tri, int k) const;

    CatMesh* BuildMesh();
    template <class T>
    bool copyToBlock(std::span<T> elements, T*& block) const;

    WVMEMMGR_MemoryMgr* memmgr_;
    double scale_;
    std::vector<Level> levels_;
    int numLevels_ = 0;
    Translation pointOf_;
    MorphingVectors points_;
    MorphingVectors normals_;
    CatFaceArray faces_;
};

/// A clone needs no face for itself, but without one nothing would lead to the faces below it.
void Compiler::findDetail() {
    for (int level = numTins() - 1; level >= 0; --level) {
        const std::vector<bool>& finer = levels_[level + 1].addsDetail;
        const auto addsDetail = [&](TIN_Id child) { return child < finer.size() && finer[child]; };
        for (const TIN_Tri& tri : levels_[level].tris) {
            const bool below = std::any_of(std::begin(tri.child), std::end(tri.child), addsDetail);
            levels_[level].addsDetail.push_back(isLive(tri) && (!isCloned(tri) || below));
        }
    }
}

void Compiler::TranslateTris() {
    std::uint32_t mostFaces = 0;
    for (const Level& level : levels_) {
        mostFaces += std::count(level.addsDetail.begin(), level.addsDetail.end(), true);
    }
    faces_.reserve(mostFaces);

    TranslateTrisAtLevel(0);
    for (numLevels_ = 1; TranslateTrisAtLevel(numLevels_); ++numLevels_) {
        ConnectChildFacesToTheirParents(numLevels_ - 1);
    }
}

bool Compiler::makesFace(int level, TIN_Id id) const {
    const Level& here = levels_[level];
    return here.addsDetail[id] && !(level > 0 && isHiddenOrphan(here.tris[id]));
}

/// Returns whether the level has faces.
bool Compiler::TranslateTrisAtLevel(int level) {
    Level& here = levels_[level];
    const std::uint32_t facesBefore = faces_.size();
    for (TIN_Id id = 0; id < here.tris.size(); ++id) {
        here.faceOf.push_back(makesFace(level, id) ? TranslateTri(level, here.tris[id]) : none);
    }
    return faces_.size() > facesBefore;
}

std::int32_t Compiler::TranslateTri(int level, const TIN_Tri& tri) {
    const auto strip = isHidden(tri) ? CAT_HIDDEN_TSTRIP : static_cast<std::int32_t>(tri.tstrip);
    CatFace face{level, strip, {}, noneOfThree, {}, noneOfThree, {none, none, none, none}};
    for (int k = 0; k < 3; ++k) {
        face.vert[k] = TranslateVertex(level, tri.vert[k]);
        face.refvert[k] = TranslateVertex(level + 1, tri.split[k]);
    }
    return static_cast<std::int32_t>(faces_.append(face));
}

/// The first level that needs a vertex decides where it morphs to.
std::int32_t Compiler::TranslateVertex(int level, TIN_Id vertex) {
    const TIN_Tin* tin = levels_[level].tin;
    if (!tin || vertex >= pointOf_.size()) return none;
    if (pointOf_[vertex] == none) {
        const G3D_Pt position = G3D_PtTableGet(TIN_GetVertexTable(tin), vertex);
        pointOf_[vertex] = points_.MakeNewVertex(position, morphTargetAt(tin, vertex), scale_);
    }
    return pointOf_[vertex];
}

void Compiler::ConnectChildFacesToTheirParents(int level) {
    const Level& parents = levels_[level];
    const Translation& childFaceOf = levels_[level + 1].faceOf;
    for (TIN_Id id = 0; id < parents.tris.size(); ++id) {
        const TIN_Tri& tri = parents.tris[id];
        if (parents.faceOf[id] == none || (level > 0 && !isReal(tri.parent))) continue;

        CatFace& face = faces_[parents.faceOf[id]];
        int children = 0;
        for (const TIN_Id child : tri.child) {
            if (child >= childFaceOf.size() || childFaceOf[child] == none) continue;
            face.child[children++] = childFaceOf[child];
        }
        if (children == 1 && face.refvert == noneOfThree) face.refvert[0] = face.vert[0];
    }
}

/// A level that does not fit the one before may have faces that no base face leads to. Each is
/// counted at its level, but for those that lie on a face counted already, as they are left out
/// with it. Hidden faces are not drawn anyway, and are not counted; what lies on them may be.
std::vector<int> Compiler::countUnreached() const {
    // Children come after their parents, so one pass finds every face that is reached.
    std::vector<bool> reached(faces_.size());
    for (std::uint32_t index = 0; index < faces_.size(); ++index) {
        const CatFace& face = faces_[index];
        if (face.level > 0 && !reached[index]) continue;
        for (const std::int32_t child : face.child) {
            if (child != none) reached[child] = true;
        }
    }

    std::vector<int> unreached(numLevels_);
    std::vector<bool> counted(faces_.size());  // or lies on one that is
    for (int level = 1; level < numLevels_; ++level) {
        const Level& here = levels_[level];
        const Translation& parentFaceOf = levels_[level - 1].faceOf;
        for (TIN_Id id = 0; id < here.tris.size(); ++id) {
            const std::int32_t face = here.faceOf[id];
            if (face == none || reached[face]) continue;
            const TIN_Id parent = here.tris[id].parent;
            const bool hasParentFace =
                isReal(parent) && parent < parentFaceOf.size() && parentFaceOf[parent] != none;
            if (hasParentFace && counted[parentFaceOf[parent]]) {
                counted[face] = true;
            } else if (faces_[face].tstrip != CAT_HIDDEN_TSTRIP) {
                counted[face] = true;
                ++unreached[level];
            }
        }
    }
    return unreached;
}

/// The levels behind the first without faces are not compiled, but may have faces to make. From a
/// level that does not fit the one before, the links are not all found, and so hidden ground that
/// no coarser triangle leads to has faces to make there too.
Losses Compiler::countLosses(int misfit) const {
    const auto holdsFace = [&](int level, TIN_Id id) {
        return misfit > 0 && level >= misfit ? levels_[level].addsDetail[id] : makesFace(level, id);
    };
    Losses losses{countUnreached(), numLevels_, 0};
    for (int level = numTins() - 1; level >= numLevels_ && losses.levels == numLevels_; --level) {
        for (TIN_Id id = 0; id < levels_[level].tris.size(); ++id) {
            if (holdsFace(level, id)) losses.levels = level + 1;
        }
    }
    // A level without triangles would end the mesh whether or not the levels fit.
    const std::span<const TIN_Tri> end = levels_[numLevels_].tris;
    const bool endHasTriangles =
        std::any_of(end.begin(), end.end(), [](const TIN_Tri& tri) { return isLive(tri); });
    if (losses.levels > numLevels_ && endHasTriangles) losses.misfit = misfit;
    return losses;
}

void FixMissingVertexNormals(const Level& level) {
    const TIN_Id upward = TIN_DefineNormal(level.tin, &default_normal);
    for (TIN_Id id = 0; id < level.tris.size(); ++id) {
        if (!level.addsDetail[id]) continue;
        TIN_Tri& tri = level.tris[id];
        for (int k = 0; k < 3; ++k) {
            if (tri.normal[k] == nil) tri.normal[k] = upward;
            if (tri.morphnormal[k] == nil) tri.morphnormal[k] = tri.normal[k];
        }
    }
}

void Compiler::TranslateNormals() {
    for (int level = 0; level < numTins(); ++level) FixMissingVertexNormals(levels_[level]);
    for (int level = 0; level < numLevels_; ++level) TranslateNormalsAtLevel(level);
}

/// Within a level a vertex has one normal: that of the first corner met there.
void Compiler::TranslateNormalsAtLevel(int level) {
    const Level& here = levels_[level];
    Translation normalOf(pointOf_.size(), none);
    const auto translate = [&](TIN_Id vertex, G3D_Pt normal, G3D_Pt target) {
        if (normalOf[vertex] == none) normalOf[vertex] = normals_.MakeNewVertex(normal, target);
        return normalOf[vertex];
    };
    for (TIN_Id id = 0; id < here.tris.size(); ++id) {
        if (here.faceOf[id] == none) continue;
        const TIN_Tri& tri = here.tris[id];
        CatFace& face = faces_[here.faceOf[id]];
        for (int k = 0; k < 3; ++k) {
            face.normal[k] = translate(tri.vert[k], normalAt(here.tin, tri.normal[k]),
                                       normalAt(here.tin, tri.morphnormal[k]));
            if (tri.split[k] >= normalOf.size()) continue;
            const G3D_Pt normal = normalOfSplit(level, tri, k);
            face.refnormal[k] = translate(tri.split[k], normal, normal);
        }
    }
}

/// Before it appears, the vertex that splits edge k has the normal that it will morph from.
G3D_Pt Compiler::normalOfSplit(int level, const TIN_Tri& tri, int k) const {
    const Level& finer = levels_[level + 1];
    const auto& halves = levels_[level].edges[tri.edge[k]].child;
    const TIN_Edge* half = elementAt(finer.edges, halves[isReal(halves[0]) ? 0 : 1]);
    const TIN_Tri* child = half ? elementAt(finer.tris, eitherTri(*half)) : nullptr;
    if (!child || !contains(child->vert, tri.split[k])) return default_normal;
    const TIN_Id id = child->morphnormal[cornerOf(*child, tri.split[k])];
    return id != nil ? normalAt(finer.tin, id) : default_normal;
}

template <class T>
bool Compiler::copyToBlock(std::span<T> elements, T*& block) const {
    if (elements.empty()) return true;
    block = static_cast<T*>(WVMEMMGR_Alloc(memmgr_, elements.size_bytes()));
    if (block) std::copy(elements.begin(), elements.end(), block);
    return block != nullptr;
}

CatMesh* Compiler::BuildMesh() {
    auto* mesh = wv::allocate<CatMesh>(memmgr_);
    if (!mesh) return nullptr;
    mesh->numLevels = numLevels_;
    mesh->numPoints = static_cast<std::int32_t>(points_.values.size());
    mesh->numNormals = static_cast<std::int32_t>(normals_.values.size());
    mesh->numFaces = static_cast<std::int32_t>(faces_.size());
    mesh->numBaseTris = static_cast<std::int32_t>(levels_[0].tris.size());

    std::vector<std::array<float, 2>> ranges(numLevels_);
    if (copyToBlock(std::span(ranges), mesh->levels) &&
        copyToBlock(points_.values.contiguous(), mesh->points) &&
        copyToBlock(points_.offsets.contiguous(), mesh->refPoints) &&
        copyToBlock(normals_.values.contiguous(), mesh->normals) &&
        copyToBlock(normals_.offsets.contiguous(), mesh->refNormals) &&
        copyToBlock(faces_.contiguous(), mesh->faces)) {
        return mesh;
    }
    CATC_FreeMesh(mesh, memmgr_);
    return nullptr;
}

}  // namespace
}  // namespace cat

CatMesh* cat::compileMesh(TIN_TinArray* tins, WVMEMMGR_MemoryMgr* memmgr, double scale,
                          std::uint32_t misfit, Losses* losses) {
    if (!tins || tins->isEmpty()) return nullptr;
    return Compiler(*tins, memmgr, scale == 0 ? 1 : scale)
        .compile(static_cast<int>(misfit), losses);
}

CatMesh* CATC_CompileCatMesh(TIN_TinArray* tins, WVMEMMGR_MemoryMgr* memmgr, double scale) {
    return cat::compileMesh(tins, memmgr, scale, 0, nullptr);
}

void CATC_FreeMesh(CatMesh* mesh, WVMEMMGR_MemoryMgr* memmgr) {
    if (!mesh) return;
    for (void* block : std::array<void*, 6>{mesh->levels, mesh->points, mesh->refPoints,
                                            mesh->normals, mesh->refNormals, mesh->faces}) {
        if (block) WVMEMMGR_Free(memmgr, block);
    }
    WVMEMMGR_Free(memmgr, mesh);
}
