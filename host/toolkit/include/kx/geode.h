// The leaves that carry geometry.
#pragma once

#include "kx/geoSet.h"
#include "kx/node.h"

/// Holds a reference to each of its geosets.
class KX_CLASS kxGeode : public kxNode {
public:
    static kxType* getClassType();

    // Hands its own class type down to the node, which keeps it for run-time type tests; a
    // subclass starts with this type and must replace it.
    kxGeode() : kxNode(getClassType()) {}

    kxBox ownBox() const override;
    // The copy shares the geosets and holds its own reference to each, but itself starts with no
    // references.
    kxNode* copyNode() const override { return new kxGeode(*this); }

    /// Ignores null.
    void addGSet(kxGeoSet* geoSet);
    int getNumGSets() const { return static_cast<int>(geoSets_.size()); }
    /// Null outside the list.
    kxGeoSet* getGSet(int index) const;
    // A view into the geode's own list, not a copy: adding a geoset can move the storage and leave
    // the span dangling.
    std::span<const kx::Ref<kxGeoSet>> geoSets() const { return geoSets_; }

private:
    kx::Vector<kx::Ref<kxGeoSet>> geoSets_;
};

enum KxBboardMode : int { KxBboardRotation = 0 };
enum KxBboardRotationKind : int { KxBboardAboutAxis = 0, KxBboardAboutPoint = 2 };

/// A geode that turns to face the eye.
class KX_CLASS kxBillboard : public kxGeode {
public:
    static kxType* getClassType();

    // The base constructor has already recorded the type of a plain geode. Without this call,
    // `kx::cast<kxBillboard>` would give null for every new billboard.
    kxBillboard() { setType(getClassType()); }

    // Must be overridden again here: the inherited version would make a plain geode and lose
    // `rotation`.
    kxNode* copyNode() const override { return new kxBillboard(*this); }

    int rotation = KxBboardAboutAxis;
};

inline kxGeode* kxNewGeode() {
    return new kxGeode;
}
inline void kxAddGSet(kxGeode* geode, kxGeoSet* geoSet) {
    geode->addGSet(geoSet);
}
inline int kxGetNumGSets(const kxGeode* geode) {
    return geode->getNumGSets();
}
inline kxGeoSet* kxGetGSet(const kxGeode* geode, int index) {
    return geode->getGSet(index);
}

inline kxBillboard* kxNewBboard() {
    return new kxBillboard;
}
// The mode is ignored; the rotation is stored as given, without a check against
// KxBboardRotationKind.
inline void kxBboardMode(kxBillboard* billboard, KxBboardMode, int rotation) {
    billboard->rotation = rotation;
}
