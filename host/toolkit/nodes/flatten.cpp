// Flattening takes two passes: one upward, to find the transforms that can go, and one downward,
// which gathers nested transforms into one matrix so that each vertex is moved, and rounded, only
// once.

#include <span>
#include <unordered_set>

#include "kx/geode.h"
#include "kx/graph.h"
#include "kx/selectors.h"
#include "kx/transforms.h"

namespace {

/// What a subtree can take in without a change to the picture; each allows more than the one
/// before.
enum class Takes { nothing, rigidMotion, anyTransform };

using Transforms = std::unordered_set<const kxNode*>;

bool isShared(const kxNode& node) {
    return node.getNumParents() > 1;
}

bool isStaticTransform(const kxNode& node) {
    return node.isExactType(kxSCS::getClassType());
}

// Whether a mirror turns a face over depends on who draws it, so a mirror is never baked.
bool isProperAffine(const kxMatrix4d& m) {
    const double determinant = m.determinant3();
    return determinant > 0 && std::isfinite(determinant) && std::isfinite(m.getRow(3).length()) &&
           m[0][3] == 0 && m[1][3] == 0 && m[2][3] == 0 && m[3][3] == 1;
}

bool keepsDistances(const kxMatrix4d& m) {
    constexpr double tolerance = 1e-6;  // what a rotation loses by being stored as floats
    for (int i = 0; i < 3; ++i) {
        for (int j = i; j < 3; ++j) {
            if (std::abs(m.getRow(i).dot(m.getRow(j)) - (i == j)) > tolerance) return false;
        }
    }
    return true;
}

bool ownsArray(const kxGeoSet& geoSet, int attr) {
    if (geoSet.getAttrBind(attr) == KxBindOff) return true;
    const kxMemory* array = geoSet.getAttrMemory(attr);
    return array && array->isExactType(kxMemory::getClassType()) && array->getRef() == 1;
}

Takes takenBy(const kxGeoSet& geoSet) {
    if (geoSet.getRef() > 1 || geoSet.hasStaticBound()) return Takes::nothing;
    if (!ownsArray(geoSet, KxAttrCoords) || !ownsArray(geoSet, KxAttrNormals))
        return Takes::nothing;
    // A state that is known only by its index may well generate texture coordinates.
    if (geoSet.getGStateIndex() >= 0) return Takes::nothing;
    const kxGeoState* state = geoSet.getGState();
    if (!state) return Takes::anyTransform;
    if (state->getAttr(KxStateAttrTexGen)) return Takes::nothing;
    // A light point has a size, in the coordinates of its geoset.
    return state->getAttr(KxStateAttrLightPointState) ? Takes::rigidMotion : Takes::anyTransform;
}

/// Without regard to the children. A class that is not named here takes nothing.
Takes takenBy(const kxNode& node) {
    if (node.hasTravFuncs() || node.hasStaticBound()) return Takes::nothing;
    const kxType* type = node.getType();
    if (type == kxLOD::getClassType()) return Takes::rigidMotion;
    if (type == kxGeode::getClassType()) {
        Takes takes = Takes::anyTransform;
        for (const auto& geoSet : static_cast<const kxGeode&>(node).geoSets()) {
            takes = std::min(takes, takenBy(*geoSet));
        }
        return takes;
    }
    const bool hasNoPlace = type == kxGroup::getClassType() || type == kxSCS::getClassType() ||
                            type == kxSwitch::getClassType() ||
                            type == kxSequence::getClassType() || type == kxLayer::getClassType();
    return hasNoPlace ? Takes::anyTransform : Takes::nothing;
}

/// Gathers the transforms that can be baked, and tells what one above `node` could bake into it.
Takes survey(const kxNode& node, bool isBelowTransform, Transforms& bakeable) {
    isBelowTransform = isBelowTransform || isStaticTransform(node);
    Takes takes = isBelowTransform ? takenBy(node) : Takes::nothing;
    for (const kxNode* child : node.children()) {
        takes = std::min(
            takes, isShared(*child) ? Takes::nothing : survey(*child, isBelowTransform, bakeable));
    }
    if (!isStaticTransform(node)) return takes;

    const kxMatrix4d matrix = *node.transform();
    const Takes needed = keepsDistances(matrix) ? Takes::rigidMotion : Takes::anyTransform;
    if (takes < needed || !isProperAffine(matrix)) return Takes::nothing;
    bakeable.insert(&node);
    return takes;
}

std::span<kxVec3> wholeArray(const kxGeoSet& geoSet, int attr) {
    if (geoSet.getAttrBind(attr) == KxBindOff) return {};
    const kxMemory* array = geoSet.getAttrMemory(attr);
    return {static_cast<kxVec3*>(array->getData()), array->getSize() / sizeof(kxVec3)};
}

void bakeInto(const kxGeode& geode, const kxMatrix4d& matrix) {
    kxMatrix4d inverse;
    inverse.invertAff(matrix);
    for (const auto& geoSet : geode.geoSets()) {
        for (kxVec3& point : wholeArray(*geoSet, KxAttrCoords)) {
            point = kxVec3::from(matrix.xformPt(kxVec3d::from(point)));
        }
        for (kxVec3& normal : wholeArray(*geoSet, KxAttrNormals)) {
            const auto n = kxVec3d::from(normal);  // normals go by the transposed inverse
            const kxVec3d turned{inverse.getRow(0).dot(n), inverse.getRow(1).dot(n),
                                 inverse.getRow(2).dot(n)};
            normal = kxVec3::from(turned.normalized());
        }
    }
}

/// `above` is what has been taken out of the transforms above `node`; null if nothing has.
void bake(kxNode& node, const kxMatrix4d* above, const Transforms& bakeable) {
    kxMatrix4d gathered;
    if (bakeable.contains(&node)) {
        gathered = above ? *node.transform() * *above : *node.transform();
        above = gathered == kxMatrix4d{} ? nullptr : &gathered;
        static_cast<kxSCS&>(node).setMat({});
    }
    if (above) {
        if (const auto* geode = kx::cast<kxGeode>(&node)) bakeInto(*geode, *above);
        if (auto* lod = kx::cast<kxLOD>(&node)) {
            lod->setCenter(kxVec3::from(above->xformPt(kxVec3d::from(lod->getCenter()))));
        }
    }
    for (kxNode* child : node.children()) {
        if (!isShared(*child)) bake(*child, above, bakeable);
    }
}

}  // namespace

void kxFlatten(kxNode* root, KxGraphMode) {
    if (!root) return;
    Transforms bakeable;
    survey(*root, false, bakeable);
    if (!bakeable.empty()) bake(*root, nullptr, bakeable);
}
