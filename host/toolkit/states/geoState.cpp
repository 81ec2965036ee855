/*
 * Holds the modes, values and attributes of a state by key, with a bit mask of the keys that are
 * inherited. A setter clears its key's bits in that mask even when it takes an entry away, so a
 * removed entry does not fall back to being inherited. makeBasic empties the attributes through
 * setAttr before it resets the rest.
 */
#include "kx/geoState.h"

#include "memory/classType.h"

KX_DEFINE_CLASS_TYPE(kxGeoState, kxObject)

bool kx::GeoStateSettings::operator==(const GeoStateSettings& other) const {
    const auto sameAttribute = [](const auto& a, const auto& b) {
        return a.first == b.first && kxCompare(a.second.get(), b.second.get()) == 0;
    };
    // Given both ends, std::equal compares the lengths too, so a table that is just the start of
    // the other is unequal.
    return inherit == other.inherit && modes == other.modes && values == other.values &&
           std::equal(attributes.begin(), attributes.end(), other.attributes.begin(),
                      other.attributes.end(), sameAttribute);
}

void kxGeoState::makeBasic() {
    while (settings.attributes.size() > 0) setAttr(settings.attributes.begin()->first, nullptr);
    settings = {};
    settings.inherit = 0;
}

void kxGeoState::setMode(int mode, int value) {
    settings.modes.setOrErase(mode, value);
    settings.inherit &= ~mode;
}

void kxGeoState::setVal(int which, float value) {
    settings.values.setOrErase(which, value);
    settings.inherit &= ~which;
}

void kxGeoState::setAttr(int which, kxObject* attribute) {
    if (attribute != getAttr(which)) settings.attributes[which].replace(attribute);
    if (!attribute) settings.attributes.erase(which);
    settings.inherit &= ~which;
}

kxObject* kxGeoState::getAttr(int which) const {
    const auto* attribute = settings.attributes.find(which);
    return attribute ? attribute->get() : nullptr;
}
