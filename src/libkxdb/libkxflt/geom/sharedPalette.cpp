/*
 * Makes, frees and installs shared palettes. `current` is the global view of the installed
 * palette, through which a load finds and adds shared objects, and it also keeps what earlier
 * searches have learnt. Applying a palette rebuilds that view from empty, so it doubles as the way
 * to forget searches. The palette's lists hold references to the objects, so freeing a palette
 * only ends its own hold on them.
 */
#include "libkxflt/geom/sharedPalette.h"

#include <unordered_set>

#include "libkxflt/geom/currentPalette.h"

namespace flt {

CurrentPalette current;
void* Arena = nullptr;

namespace {

constexpr std::uint32_t commonAttributes =
    attr::lpState | attr::texture | attr::detail | attr::texEnv | attr::texGen | attr::feature;

std::uint32_t defaultMask(int map) {
    if (map == 0) return commonAttributes | attr::material;
    return map == 1 ? commonAttributes | attr::irMaterial : 0;
}

// The mask itself is the element, not the address of one, so there is nothing behind it to free.
void* asElement(std::uint32_t mask) {
    return reinterpret_cast<void*>(std::uintptr_t{mask});
}

template <class T>
T* newRecord(const T& contents, void* arena) {
    return new (kxMalloc(sizeof(T), arena)) T(contents);
}

/// A list of toolkit memory to which it holds one reference each.
kxList* NewMemoryList(int room, void* arena) {
    return room > 0 ? kxNewList(sizeof(void*), room, arena) : nullptr;
}

/// An object that stands at several indexes has only the one reference.
void FreeMemoryList(kxList* list) {
    std::unordered_set<void*> released;
    for (void* element : *list) {
        // `insert` reports true only for the first sight of an address. Releasing a repeated
        // element again would give up a reference that the list does not hold.
        if (released.insert(element).second) kxUnrefDelete(element);
    }
    kxDelete(list);
}

kxList* NewSharedObjList(int room, void* arena) {
    return NewMemoryList(room, arena);
}

// Each element is a record of its own, so the object is released through the record and no check
// for repeats is made.
void FreeSharedObjList(kxList* list) {
    for (void* element : *list) fltFreeSharedObj(static_cast<SharedObj*>(element));
    kxDelete(list);
}

RenderMap* newRenderMap(int mapCount, void* arena) {
    const RenderMap renderMap{kxNewList(sizeof(int), mapCount, arena),
                              kxNewList(sizeof(void*), mapCount, arena)};
    // Both lists get one element per turn, so the same map number is good in both.
    for (int map = 0; map < mapCount; ++map) {
        kxAdd(renderMap.masks, asElement(defaultMask(map)));
        kxAdd(renderMap.gstates, NewMemoryList(1, arena));
    }
    return newRecord(renderMap, arena);
}

void freeRenderMap(RenderMap* renderMap) {
    // The lists of states go first, while the outer list can still be read. The masks are plain
    // numbers, so only their list is deleted.
    for (void* list : *renderMap->gstates) {
        if (list) FreeMemoryList(static_cast<kxList*>(list));
    }
    kxDelete(renderMap->gstates);
    kxDelete(renderMap->masks);
    kxDelete(renderMap);
}

/// A key is written once.
void LatchFltAttrKey(FltAttrKey& key, const FltAttrKey* source) {
    // An absent or empty source leaves the key empty, with a kind of 0.
    if (key.kind == 0 && source && source->kind != 0) key = *source;
}

}  // namespace

// `found` notes the new last position as the latest one, so an `indexOf` for this record right
// afterwards takes no search.
SharedObj* SharedRecords::append(void* object, const FltAttrKey& key) {
    kxAdd(list_, fltNewSharedObj(object, &key, Arena));
    return found(size() - 1);
}

// Applying the same palette again keeps its objects and drops only what is held in `current`.
void forgetSearches() {
    fltApplySharedPalette(current.SharedStatePalette);
}

kxList* gstatesOfMap(const SharedPalette* palette, int map) {
    return palette ? static_cast<kxList*>(kxGet(palette->renderMap->gstates, map)) : nullptr;
}

}  // namespace flt

using namespace flt;

SharedPalette* fltNewSharedPalette(int mapCount, SharedObjPostCtorFunc postCtor, void* arena) {
    // A count below 1 is raised to 1, so map 0 exists even when 0 is asked for. `features` is a
    // plain memory list because it holds the features directly, without records around them.
    return newRecord(SharedPalette{.renderMap = newRenderMap(std::max(mapCount, 1), arena),
                                   .features = NewMemoryList(1, arena),
                                   .lpStates = NewSharedObjList(1, arena),
                                   .materials = NewSharedObjList(1, arena),
                                   .texEnvs = NewSharedObjList(1, arena),
                                   .textures = NewSharedObjList(1, arena),
                                   .texGens = NewSharedObjList(1, arena),
                                   .postCtor = postCtor},
                     arena);
}

void fltFreeSharedPalette(SharedPalette* palette) {
    if (!palette) return;
    // Even a palette that is not current may have been searched.
    fltApplySharedPalette(palette == current.SharedStatePalette ? nullptr
                                                                : current.SharedStatePalette);
    // The palette record goes last, since the pointers to its lists are read from it.
    for (kxList* list : {palette->texGens, palette->textures, palette->texEnvs, palette->materials,
                         palette->lpStates}) {
        FreeSharedObjList(list);
    }
    FreeMemoryList(palette->features);
    freeRenderMap(palette->renderMap);
    kxDelete(palette);
}

void fltApplySharedPalette(SharedPalette* palette) {
    // Comes before the null test, so that applying null leaves no palette current. `palette` is a
    // copy of the pointer, which is why `forgetSearches` can pass the very field that is cleared
    // here.
    current = {};
    if (!palette) return;
    current.SharedStatePalette = palette;
    current.GeoStateList = gstatesOfMap(palette, 0);
    current.FeatureList = palette->features;
    current.SharedLptList = palette->lpStates;
    current.SharedMtlList = palette->materials;
    // A second view of the same list. Searches by key and searches by value each keep their own
    // positions, as one view can have only one kind of key.
    current.materialsByKey = palette->materials;
    current.SharedTevList = palette->texEnvs;
    current.SharedTexList = palette->textures;
    current.SharedTgnList = palette->texGens;
    current.SharedObjPostCtor = palette->postCtor;
}

SharedPalette* fltGetCurSharedPalette() {
    return current.SharedStatePalette;
}

void fltRenderMapAttr(RenderMap* renderMap, int map, int mask) {
    if (!renderMap || map >= kxGetNum(renderMap->masks)) return;
    kxSet(renderMap->masks, map, asElement(static_cast<std::uint32_t>(mask)));
    // Whatever was learnt under the old mask must not be used with the new one.
    forgetSearches();
}

int fltGetRenderMapAttr(const RenderMap* renderMap, int map) {
    if (!renderMap) return 0;
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(kxGet(renderMap->masks, map)));
}

// The key is latched before the callback runs, so the callback sees the record's own copy. In
// `append` the record joins the list only after this returns, so later searches compare the object
// as the callback left it.
SharedObj* fltNewSharedObj(void* object, const FltAttrKey* key, void* arena) {
    SharedObj* shared = newRecord(SharedObj{object, {}}, arena);
    LatchFltAttrKey(shared->key, key);
    if (current.SharedObjPostCtor) current.SharedObjPostCtor(object, &shared->key, 0, nullptr);
    return shared;
}

void fltFreeSharedObj(SharedObj* shared) {
    if (!shared) return;
    // The object is released first, because its pointer is read from the record.
    kxUnrefDelete(shared->object);
    kxDelete(shared);
}

// Compares addresses, not looks: a different material with equal values is not found. Visible and
// infrared records are both searched.
SharedObj* fltFindSharedMtl(const kxList* materials, const void* material) {
    if (!materials || !material) return nullptr;
    for (void* element : *materials) {
        auto* shared = static_cast<SharedObj*>(element);
        if (shared->object == material) return shared;
    }
    return nullptr;
}
