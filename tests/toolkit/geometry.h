// Small scenes made by hand.
#pragma once

#include <initializer_list>

#include "kx/geode.h"

// Copies into raw memory where no elements have been constructed, so T has to be a plain type. The
// block comes from the shared arena and can be read by other processes.
template <class T>
T* arrayOf(std::initializer_list<T> values) {
    auto* array = static_cast<T*>(kxMalloc(values.size() * sizeof(T), kxGetSharedArena()));
    std::copy(values.begin(), values.end(), array);
    return array;
}

/// It leans, so that a normal that is transformed wrongly shows.
inline kxGeoSet* triangleSet() {
    const kxVec3 normal = kxVec3{1, 1, 1}.normalized();
    auto* geoSet = new kxGeoSet;
    geoSet->setPrimType(KxPrimTriangles);
    geoSet->setNumPrims(1);
    geoSet->setAttr(KxAttrCoords, KxBindPerVertex,
                    arrayOf<kxVec3>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), nullptr);
    geoSet->setAttr(KxAttrNormals, KxBindPerVertex, arrayOf({normal, normal, normal}), nullptr);
    return geoSet;
}

// Default arguments are evaluated at each call, so geodes made without arguments do not share a
// triangle.
inline kxGeode* geodeOf(kxGeoSet* geoSet = triangleSet(), kxGeode* geode = kxNewGeode()) {
    geode->addGSet(geoSet);
    return geode;
}

// Returns the group under its own type, so that a kxLOD can still be used as one.
template <class Group>
Group* with(Group* group, std::initializer_list<kxNode*> children) {
    for (kxNode* child : children) group->addChild(child);
    return group;
}
