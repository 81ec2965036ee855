#include "wvessential/wvdictionary.h"

#include <utility>

#include "wvessential/backlog.h"

namespace {

constexpr auto byKey = [](const WVDICT_Slot& a, const WVDICT_Slot& b) {
    return wv::compare(a.key, b.key);
};

auto comparingWith(WVDICT_Key key) {
    return [key](const WVDICT_Slot& slot) { return wv::compare(slot.key, key); };
}

WVMEMMGR_MemoryMgr* MemoryMgrOf(const WVDICT_Dictionary* dictionary) {
    return dictionary->slots.memmgr;
}

WVDICT_Slot* FindSlot(WVDICT_Dictionary* dictionary, WVDICT_Key key) {
    return wv::findSorted(dictionary->slots, dictionary->backlog, comparingWith(key));
}

const SlotArray& slotsInOrder(const WVDICT_Dictionary* dictionary) {
    WV_ASSERT(dictionary);
    wv::settleSorted(dictionary->slots, dictionary->backlog, byKey);
    return dictionary->slots;
}

}  // namespace

WVDICT_Dictionary* WVDICT_NewDictionary(WVDICT_Dictionary* parent, WVMEMMGR_MemoryMgr* memmgr) {
    if (!memmgr && parent) memmgr = MemoryMgrOf(parent);
    auto* dictionary = wv::allocate<WVDICT_Dictionary>(memmgr);
    if (dictionary) *dictionary = {parent, SlotArray::empty(memmgr), SlotArray::empty(memmgr)};
    return dictionary;
}

void WVDICT_FreeDictionary(WVDICT_Dictionary* dictionary) {
    if (!dictionary) return;
    dictionary->slots.purge();
    dictionary->backlog.purge();
    WVMEMMGR_Free(MemoryMgrOf(dictionary), dictionary);
}

void WVDICT_BeCopyOfDictionary(WVDICT_Dictionary* dictionary, const WVDICT_Dictionary* copyme) {
    WV_ASSERT(dictionary);
    WV_ASSERT(copyme);
    dictionary->parent = copyme->parent;
    dictionary->slots.beCopyOf(copyme->slots);
    dictionary->backlog.beCopyOf(copyme->backlog);
}

WVDICT_Dictionary* WVDICT_CopyDictionary(const WVDICT_Dictionary* copyme) {
    WV_ASSERT(copyme);
    WVDICT_Dictionary* dictionary = WVDICT_NewDictionary(nullptr, MemoryMgrOf(copyme));
    if (dictionary) WVDICT_BeCopyOfDictionary(dictionary, copyme);
    return dictionary;
}

void* WVDICT_Define(WVDICT_Dictionary* dictionary, WVDICT_Key key, void* value) {
    WV_ASSERT(dictionary);
    if (WVDICT_Slot* slot = FindSlot(dictionary, key)) return std::exchange(slot->value, value);
    wv::insertSorted(dictionary->slots, dictionary->backlog, {key, value}, byKey);
    return nullptr;
}

void* WVDICT_Undefine(WVDICT_Dictionary* dictionary, WVDICT_Key key) {
    WV_ASSERT(dictionary);
    for (SlotArray* slots : {&dictionary->slots, &dictionary->backlog}) {
        const wv::Place place = slots->search(comparingWith(key));
        if (place.found) return slots->remove(place.position).value;
    }
    return nullptr;
}

void WVDICT_UndefineAll(WVDICT_Dictionary* dictionary) {
    WV_ASSERT(dictionary);
    dictionary->slots.clear();
    dictionary->backlog.clear();
}

void* WVDICT_Lookup(WVDICT_Dictionary* dictionary, WVDICT_Key key, WVDICT_Dictionary** wherefound) {
    WV_ASSERT(wherefound);
    for (; dictionary; dictionary = dictionary->parent) {
        const WVDICT_Slot* slot = FindSlot(dictionary, key);
        if (slot && slot->value) {
            *wherefound = dictionary;
            return slot->value;
        }
    }
    *wherefound = nullptr;
    return nullptr;
}

void* WVDICT_ValueForKey(WVDICT_Dictionary* dictionary, WVDICT_Key key) {
    WV_ASSERT(dictionary);
    WVDICT_Dictionary* wherefound = nullptr;
    return WVDICT_Lookup(dictionary, key, &wherefound);
}

WVDICT_Dictionary* WVDICT_DictionaryParent(const WVDICT_Dictionary* dictionary) {
    return dictionary ? dictionary->parent : nullptr;
}

void WVDICT_SetDictionaryParent(WVDICT_Dictionary* dictionary, WVDICT_Dictionary* parent) {
    WV_ASSERT(dictionary);
    dictionary->parent = parent;
}

int WVDICT_NumLocalSlots(const WVDICT_Dictionary* dictionary) {
    WV_ASSERT(dictionary);
    return static_cast<int>(dictionary->slots.size() + dictionary->backlog.size());
}

WVDICT_Key WVDICT_NthSlotKey(const WVDICT_Dictionary* dictionary, int n) {
    return slotsInOrder(dictionary)[n].key;
}

void* WVDICT_NthSlotValue(const WVDICT_Dictionary* dictionary, int n) {
    return slotsInOrder(dictionary)[n].value;
}
