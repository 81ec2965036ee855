// One family of shared objects in the current palette: each is found before it is made.
#pragma once

#include <optional>

#include "kx/list.h"
#include "libkxflt/common/firstFit.h"
#include "libkxflt/common/settings.h"
#include "libkxflt/geom/sharedPalette.h"

namespace flt {

/// Whether the application gets the chance to change the palette's objects in the midst of a load.
/// A face must never be given one that no longer fits it.
inline bool objectsMayChange() {
    return settings.registerNode != nullptr;
}

/// A view of a list of `SharedObj` records, which may be null, and what has been learnt about it.
class SharedRecords {
public:
    SharedRecords(kxList* list = nullptr) : list_(list) {}

    int size() const { return list_ ? kxGetNum(list_) : 0; }

    /// Null outside the list.
    SharedObj* at(int index) const {
        return list_ ? static_cast<SharedObj*>(kxGet(list_, index)) : nullptr;
    }

    template <class T>
    T* objectAt(int index) const {
        const SharedObj* shared = at(index);
        return shared ? static_cast<T*>(shared->object) : nullptr;
    }

    /// Takes no search for the record that was last found or added. -1 for null.
    int indexOf(const SharedObj* shared) const {
        return at(latest_) == shared ? latest_ : kxSearch(list_, shared);
    }

    /// Adds a record for `object`, whose reference it takes over.
    SharedObj* append(void* object, const FltAttrKey& key);

    /// The first record for which `keyOf(record)` equals `key`, or null. A list has one kind of
    /// key.
    template <class Key, class KeyOf>
    SharedObj* findKey(const Key& key, KeyOf keyOf) {
        return found(positions_.findKey(key, size(), [&](int index) { return keyOf(*at(index)); }));
    }

protected:
    SharedObj* found(int index) { return at(latest_ = index); }

    FitIndex positions_;

private:
    kxList* list_;
    int latest_ = noFit;
};

/// Finds records by `Values`, a type without padding that has:
///
///     static std::optional<Values> of(const SharedObj&);  // none for a record of another kind
///     bool fits(const Values& wanted) const;
///     void sign(Signature&) const;                        // with nothing that `fits` ignores
template <class Values>
class SharedList : public SharedRecords {
public:
    using SharedRecords::SharedRecords;

    /// The first record that fits, or null.
    SharedObj* find(const Values& wanted) {
        return found(known_.find(wanted, size(), objectsMayChange(),
                                 [&](int from) { return search(wanted, from); }));
    }

private:
    int search(const Values& wanted, int from) {
        Signature signature(Signature::Match::nearWanted);
        wanted.sign(signature);
        const auto sign = [&](int index, Signature& ofRecord) {
            const std::optional<Values> stored = Values::of(*at(index));
            stored ? stored->sign(ofRecord) : ofRecord.agreeWithNone();
        };
        const auto fits = [&](int index) {
            const std::optional<Values> stored = Values::of(*at(index));
            return stored && stored->fits(wanted);
        };
        return positions_.find(signature, from, size(), sign, fits);
    }

    FirstFits<Values> known_;
};

/// Colours are taken as equal when they differ by this much.
constexpr float colorTolerance = 2.0f / 255;

/// For values that are meant to be the same.
constexpr float roundingTolerance = 1e-7f;

/// Of a vector or an array of floats.
template <class Numbers>
constexpr int floatsIn = sizeof(Numbers) / sizeof(float);

template <class Numbers>
bool areNear(const Numbers& stored, const Numbers& wanted, float tolerance) {
    for (int i = 0; i < floatsIn<Numbers>; ++i) {
        if (!isNear(stored[i], wanted[i], tolerance)) return false;
    }
    return true;
}

template <class Numbers>
void signNumbers(Signature& signature, const Numbers& numbers, float tolerance) {
    for (int i = 0; i < floatsIn<Numbers>; ++i) signature.addNumber(numbers[i], tolerance);
}

}  // namespace flt
