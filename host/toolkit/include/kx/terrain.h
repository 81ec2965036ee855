// The terrain node (an active surface definition): the faces of one surface at several levels of
// detail, and arrays of points that are kept lying on that surface.
#pragma once

#include <cstdint>

#include "kx/flux.h"
#include "kx/geoState.h"
#include "kx/node.h"

/// An index that names nothing.
inline constexpr std::int32_t KxASDNone = -1;

/// The bit of `kxASDFace::mask` for a face that is not drawn. It is still part of the surface.
inline constexpr std::uint16_t KxASDFaceHidden = 1;

struct kxASDLODRange {
    float switchIn;
    float switchOut;

    bool operator==(const kxASDLODRange&) const = default;
};

struct kxASDVert {
    kxVec3 position;
    kxVec3 morph;  ///< from the position to where it lies at the level before
    std::array<std::int32_t, 2> neighbors;
    std::int32_t id;
};

struct kxASDFace {
    std::int32_t level;  ///< 0 is the coarsest
    std::int32_t tstrip;
    std::array<std::int32_t, 3> vert;
    std::array<std::int32_t, 3> attr;
    std::array<std::int32_t, 3> refvert;  ///< the vertices that split the edges at the next level
    std::array<std::int32_t, 3> refattr;
    std::array<std::int32_t, 4> child;
    std::int16_t gstate;
    std::uint16_t mask;
};

/// A normal and a colour, each with the change that morphing makes to it.
struct kxASDShading {
    kxVec3 normal;
    kxVec3 normalDelta;
    kxVec4 color;
    kxVec4 colorDelta;
};

enum KxASDTable : int {
    KxASDLODRanges = 1,     ///< a kxASDLODRange for each level
    KxASDVertices = 2,      ///< kxASDVert
    KxASDFaces = 32,        ///< kxASDFace, the base faces first
    KxASDOverallAttr = 64,  ///< one kxASDShading
};

/// Bits that say what the elements of a table hold, or what morphs. They are kept for the getters.
enum KxASDContents : int {
    KxASDPlain = 0,
    KxASDNormals = 4,
    KxASDColors = 8,
    KxASDVertexIds = 128,
};

/// How the level of a face is chosen.
enum KxASDEvalMethod : int { KxASDEvalByDistance = 2 };

/// The only thing that a query array can ask for.
enum KxASDQuery : int { KxASDQueryPosition = 1 };

/// Bits of the answer to `containsQueryArray`, which is 0 when no point meets the surface.
enum KxASDContainment : int { KxASDContainsSome = 3, KxASDContainsAll = 4 };

/// It holds a reference to its tables, its states, its query arrays and their fluxes, where those
/// are toolkit memory; what a setter replaces is released but not freed. A copy shares all of that
/// with the original for good, as the copy of a geode shares its geosets.
///
/// The tables may hold anything. A face is part of the surface if its corners exist and are finite,
/// whatever its links say.
class KX_CLASS kxASD : public kxNode {
public:
    using Triangle = std::array<kxVec3, 3>;

    static kxType* getClassType();

    /// Throws std::bad_alloc when there is no room.
    kxASD();

    /// The box of the surface, at all levels.
    kxBox ownBox() const override;
    kxNode* copyNode() const override { return new kxASD(*this); }

    /// `contents` is made of KxASDContents. Any result may be left out with null.
    void setAttr(KxASDTable which, int contents, int count, void* table);
    void getAttr(KxASDTable which, int* contents, int* count, void** table) const;
    /// Takes note of what has been written into the tables since they were set.
    void config();

    std::span<kxASDLODRange> ranges() const { return table<kxASDLODRange>(KxASDLODRanges); }
    std::span<kxASDVert> vertices() const { return table<kxASDVert>(KxASDVertices); }
    std::span<kxASDFace> faces() const { return table<kxASDFace>(KxASDFaces); }
    /// Nothing for a face that is no part of the surface.
    std::optional<Triangle> cornersOf(const kxASDFace& face) const;

    /// An element may be null.
    void setGStates(kxGeoState** states, int count);
    std::span<kxGeoState* const> getGStates() const;

    /// Each point is projected along its direction, forward or back, onto the finest face on that
    /// line; one that meets none stays as it is. The points go to `results`, which has room for
    /// them, now and after each change to the surface. Returns the array's index.
    int addQueryArray(kxVec3* points, kxVec3* directions, int count, kxFlux* results);
    int getNumQueryArrays() const;
    kxFlux* getQueryArrayFlux(int index) const;
    /// The box of all the places that the array's points take, at any level.
    kxBox getQueryArrayPositionSpan(int index) const;
    /// Gives KxASDContainment bits.
    int containsQueryArray(const kxVec3* points, const kxVec3* directions, int count) const;
    /// The work that queries have taken since the terrain last changed. Each point takes a step,
    /// and another for each face that it is held against.
    std::uint64_t getNumQuerySteps() const;

    int numBaseFaces = 0;
    int evalMethod = KxASDEvalByDistance;
    int morphAttrs = KxASDPlain;  ///< what morphs besides the positions
    int maxMorphDepth = 0;        ///< the finest level that may be shown
    float morphWeightLimit = 0;
    int clipRings = 0;  ///< how many rings share out its clip texture; -1 leaves that open

private:
    struct Shared;

    template <class T>
    std::span<T> table(KxASDTable which) const {
        int count;
        void* elements;
        getAttr(which, nullptr, &count, &elements);
        return {static_cast<T*>(elements), static_cast<std::size_t>(count)};
    }

    kx::Ref<Shared> shared_;
};

inline kxASD* kxNewASD() {
    return new kxASD;
}
inline void kxASDAttr(kxASD* asd, KxASDTable which, int contents, int count, void* table) {
    asd->setAttr(which, contents, count, table);
}
inline void kxGetASDAttr(const kxASD* asd, KxASDTable which, int* contents, int* count,
                         void** table) {
    asd->getAttr(which, contents, count, table);
}
inline void kxASDConfig(kxASD* asd) {
    asd->config();
}
/// That of an empty terrain has no size.
inline kxBox kxGetASDBBox(const kxASD* asd) {
    return asd->ownBox().orZero();
}
inline void kxASDGStates(kxASD* asd, kxGeoState** states, int count) {
    asd->setGStates(states, count);
}
inline std::span<kxGeoState* const> kxGetASDGStates(const kxASD* asd) {
    return asd->getGStates();
}
inline void kxASDNumBaseFaces(kxASD* asd, int count) {
    asd->numBaseFaces = count;
}
inline void kxASDEvalMethod(kxASD* asd, KxASDEvalMethod method) {
    asd->evalMethod = method;
}
inline void kxASDMorphAttrs(kxASD* asd, int contents) {
    asd->morphAttrs = contents;
}
inline void kxASDMaxMorphDepth(kxASD* asd, int depth, float weightLimit) {
    asd->maxMorphDepth = depth;
    asd->morphWeightLimit = weightLimit;
}
inline void kxdASDClipring(kxASD* asd, int rings) {
    asd->clipRings = rings;
}

inline int kxASDAddQueryArray(kxASD* asd, kxVec3* points, kxVec3* directions, int count, KxASDQuery,
                              kxFlux* results) {
    return asd->addQueryArray(points, directions, count, results);
}
inline int kxASDContainsQueryArray(const kxASD* asd, const kxVec3* points, const kxVec3* directions,
                                   int count) {
    return asd->containsQueryArray(points, directions, count);
}
inline kxBox kxASDGetQueryArrayPositionSpan(const kxASD* asd, int index) {
    return asd->getQueryArrayPositionSpan(index);
}
