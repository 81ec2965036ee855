// A set of primitives of one kind, drawn with one state.
#pragma once

#include <cstdint>
#include <optional>

#include "kx/geoState.h"
#include "kx/vector.h"

enum KxPrimType : int {
    KxPrimPoints = 0,
    KxPrimLines = 1,
    KxPrimLineStrips = 2,
    KxPrimTriangles = 3,
    KxPrimQuads = 4,
    KxPrimTriStrips = 5,
    KxPrimFlatLineStrips = 6,
    KxPrimFlatTriStrips = 7,
    KxPrimPolygons = 8,
};

enum KxGSetAttr : int {
    KxAttrColors = 0,     ///< kxVec4
    KxAttrNormals = 1,    ///< kxVec3
    KxAttrTexCoords = 2,  ///< kxVec2
    KxAttrCoords = 3,     ///< kxVec3
};

enum KxBinding : int { KxBindOff = 0, KxBindOverall = 1, KxBindPerVertex = 3 };

enum KxDrawMode : int { KxDrawCompiled = 4 };

enum KxGSetQuery : int { KxQueryVertices = 2 };

/// It holds a reference to its state and to each array that is toolkit memory. What a setter
/// replaces is released but not freed.
class KX_CLASS kxGeoSet : public kxObject {
public:
    static kxType* getClassType();

    kxGeoSet() : kxObject(getClassType()) {}
    ~kxGeoSet() override;

    void setPrimType(int type) { primType_ = type; }
    int getPrimType() const { return primType_; }
    void setNumPrims(int count) { numPrims_ = count; }
    int getNumPrims() const { return numPrims_; }

    /// The vertex count of each strip or polygon; the other kinds need none.
    void setPrimLengths(int* lengths) { primLengths_.replace(lengths); }
    int* getPrimLengths() const { return static_cast<int*>(primLengths_.get()); }
    int getPrimLength(int primitive) const;
    /// The sum of the lengths of all primitives.
    int getNumVerts() const;

    /// `list` is an array or a kxFlux of one. With `indices`, vertex i uses list[indices[i]].
    void setAttr(int attr, int binding, void* list, std::uint16_t* indices);
    int getAttrBind(int attr) const { return attrs_.at(attr).binding; }
    /// For a flux, `list` is its current data. Either result may be left out with null.
    void getAttrLists(int attr, void** list, std::uint16_t** indices) const;
    /// The array or flux itself; null if there is none or it is foreign.
    kxMemory* getAttrMemory(int attr) const { return attrs_.at(attr).list.memory(); }
    /// Returns how many values the primitives use. They are those from `*min` up to but not
    /// including `*max`: in the index list if there is one, and otherwise in the array.
    int getAttrRange(int attr, int* min, int* max) const;

    /// The values of one attribute, vertex by vertex, whatever the binding and the indices.
    template <class T>
    struct Values {
        const T* list;
        const std::uint16_t* indices;
        int binding;

        explicit operator bool() const { return list && binding != KxBindOff; }
        const T& operator[](int vertex) const {
            const int i = binding == KxBindOverall ? 0 : vertex;
            return list[indices ? indices[i] : i];
        }
    };

    Values<kxVec4> colors() const { return values<kxVec4>(KxAttrColors); }
    Values<kxVec3> normals() const { return values<kxVec3>(KxAttrNormals); }
    Values<kxVec2> texCoords() const { return values<kxVec2>(KxAttrTexCoords); }
    Values<kxVec3> coords() const { return values<kxVec3>(KxAttrCoords); }

    void setGState(kxGeoState* state) { state_.replace(state); }
    kxGeoState* getGState() const { return state_.get(); }
    /// An index into a list of states that the application keeps; -1 for none.
    void setGStateIndex(int index) { stateIndex_ = index; }
    int getGStateIndex() const { return stateIndex_; }

    void setDrawMode(KxDrawMode, int isOn) { isCompiled_ = isOn != 0; }
    int getDrawMode(KxDrawMode) const { return isCompiled_; }

    /// `mode` is a KxBoundMode; the box counts only if that is static.
    void setBound(const kxBox* box, int mode);
    /// Returns the mode.
    int getBound(kxBox* box) const;
    /// Around the vertices that the primitives use, whatever the bound is.
    kxBox vertexBox() const;
    bool hasStaticBound() const { return staticBound_.has_value(); }

private:
    struct Attribute {
        kx::Hold list;
        kx::Hold indices;
        int binding = KxBindOff;
    };

    template <class T>
    Values<T> values(int attr) const {
        void* list;
        std::uint16_t* indices;
        getAttrLists(attr, &list, &indices);
        return {static_cast<const T*>(list), indices, getAttrBind(attr)};
    }

    int primType_ = KxPrimPoints;
    int numPrims_ = 0;
    kx::Hold primLengths_;
    std::array<Attribute, 4> attrs_;
    kx::Ref<kxGeoState> state_;
    int stateIndex_ = -1;
    bool isCompiled_ = false;
    std::optional<kxBox> staticBound_;
};

inline int kxGetGSetPrimType(const kxGeoSet* geoSet) {
    return geoSet->getPrimType();
}
inline int kxGetGSetNumPrims(const kxGeoSet* geoSet) {
    return geoSet->getNumPrims();
}
inline int kxGetGSetPrimLength(const kxGeoSet* geoSet, int primitive) {
    return geoSet->getPrimLength(primitive);
}
inline void kxQueryGSet(const kxGeoSet* geoSet, KxGSetQuery, int* count) {
    *count = geoSet->getNumVerts();
}
inline void kxGSetAttr(kxGeoSet* geoSet, int attr, int binding, void* list,
                       std::uint16_t* indices) {
    geoSet->setAttr(attr, binding, list, indices);
}
inline void kxGetGSetAttrLists(const kxGeoSet* geoSet, int attr, void** list,
                               std::uint16_t** indices) {
    geoSet->getAttrLists(attr, list, indices);
}
inline int kxGetGSetAttrRange(const kxGeoSet* geoSet, int attr, int* min, int* max) {
    return geoSet->getAttrRange(attr, min, max);
}
inline void kxGSetGState(kxGeoSet* geoSet, kxGeoState* state) {
    geoSet->setGState(state);
}
inline kxGeoState* kxGetGSetGState(const kxGeoSet* geoSet) {
    return geoSet->getGState();
}
inline void kxGSetGStateIndex(kxGeoSet* geoSet, int index) {
    geoSet->setGStateIndex(index);
}
inline int kxGetGSetGStateIndex(const kxGeoSet* geoSet) {
    return geoSet->getGStateIndex();
}
inline void kxGSetBBox(kxGeoSet* geoSet, const kxBox* box, int mode) {
    geoSet->setBound(box, mode);
}
