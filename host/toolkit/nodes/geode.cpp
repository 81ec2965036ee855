/*
 * A geode's own box is the union of its geosets' boxes, worked out anew at each call.
 */
#include "kx/geode.h"

#include "memory/classType.h"

KX_DEFINE_CLASS_TYPE(kxGeode, kxNode)
KX_DEFINE_CLASS_TYPE(kxBillboard, kxGeode)

kxBox kxGeode::ownBox() const {
    kxBox all;
    for (const auto& geoSet : geoSets_) {
        kxBox box;
        geoSet->getBound(&box);
        all.extendBy(box);
    }
    return all;
}

void kxGeode::addGSet(kxGeoSet* geoSet) {
    // A null geoset is ignored, so the list holds no nulls from here.
    if (geoSet) geoSets_.emplace_back(geoSet);
}

kxGeoSet* kxGeode::getGSet(int index) const {
    return index >= 0 && index < getNumGSets() ? geoSets_[index].get() : nullptr;
}
