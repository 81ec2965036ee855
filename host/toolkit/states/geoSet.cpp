/*
 * Describes a set of primitives by their kind, their number and the attribute lists they draw
 * from. The vertex count follows from the first two, or from the list of lengths where primitives
 * differ, and both attribute ranges and the calculated box rest on it.
 */
#include "kx/geoSet.h"

#include <numeric>

#include "kx/flux.h"
#include "memory/classType.h"

KX_DEFINE_CLASS_TYPE(kxGeoSet, kxObject)

namespace {

/// 0 for the kinds whose primitives each have a length of their own.
int fixedLength(int primType) {
    switch (primType) {
        case KxPrimPoints: return 1;
        case KxPrimLines: return 2;
        case KxPrimTriangles: return 3;
        case KxPrimQuads: return 4;
        default: return 0;
    }
}

}  // namespace

// The arrays are about to be released. Those of a large scene have long left the cache, and this
// way the waits for them overlap.
kxGeoSet::~kxGeoSet() {
    // A prefetch does not fault on a null address, so lists that are not set need no test.
    for (const Attribute& attribute : attrs_) __builtin_prefetch(attribute.list.memory());
}

int kxGeoSet::getPrimLength(int primitive) const {
    if (primitive < 0 || primitive >= numPrims_) return 0;
    if (const int length = fixedLength(primType_)) return length;
    // Until the lengths are set, such primitives count as empty.
    return getPrimLengths() ? getPrimLengths()[primitive] : 0;
}

int kxGeoSet::getNumVerts() const {
    // Five quads have 20 vertices; two strips with lengths 4 and 6 have 10.
    if (const int length = fixedLength(primType_)) return length * numPrims_;
    const int* lengths = getPrimLengths();
    return lengths ? std::accumulate(lengths, lengths + numPrims_, 0) : 0;
}

void kxGeoSet::setAttr(int attr, int binding, void* list, std::uint16_t* indices) {
    Attribute& attribute = attrs_.at(attr);
    attribute.binding = binding;
    attribute.list.replace(list);
    attribute.indices.replace(indices);
}

void kxGeoSet::getAttrLists(int attr, void** list, std::uint16_t** indices) const {
    const Attribute& attribute = attrs_.at(attr);
    if (indices) *indices = static_cast<std::uint16_t*>(attribute.indices.get());
    if (!list) return;
    // A list may live in a kxFlux, which has a buffer of its own for the current data, so callers
    // get that and not the address that was set.
    const auto* flux = kx::cast<kxFlux>(attribute.list.memory());
    *list = flux ? flux->getCurData() : attribute.list.get();
}

int kxGeoSet::getAttrRange(int attr, int* min, int* max) const {
    const Attribute& attribute = attrs_.at(attr);
    int count = 0;
    if (attribute.list.get() && attribute.binding != KxBindOff) {
        // An overall binding uses a single element, however many vertices there are.
        count = attribute.binding == KxBindOverall ? 1 : getNumVerts();
    }
    if (min) *min = 0;
    if (max) *max = count;
    return count;
}

void kxGeoSet::setBound(const kxBox* box, int mode) {
    // Clearing first means that a null box or another mode brings back the calculated bound.
    staticBound_.reset();
    if (box && mode == KxBoundStatic) staticBound_ = *box;
}

int kxGeoSet::getBound(kxBox* box) const {
    *box = staticBound_ ? *staticBound_ : vertexBox();
    return staticBound_ ? KxBoundStatic : KxBoundDynamic;
}

kxBox kxGeoSet::vertexBox() const {
    const auto points = coords();
    // Without coordinates nothing is visited and the box stays empty.
    const int count = points ? getNumVerts() : 0;
    kxBox box;
    // The common layout is read straight from the list, which spares a look at binding and indices
    // for each vertex. Both loops go by vertices, so unused elements at the end of a plain list do
    // not widen the box.
    if (points.binding == KxBindPerVertex && !points.indices) {
        for (int i = 0; i < count; ++i) box.extendBy(points.list[i]);
    } else {
        for (int i = 0; i < count; ++i) box.extendBy(points[i]);
    }
    return box;
}
