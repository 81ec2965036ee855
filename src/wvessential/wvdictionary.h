// A map from pointer-sized keys to pointers, with a parent that answers for what is not defined
// here. It owns neither its parent nor what its keys and values point to.
#pragma once

#include <cstdint>

#include "wvessential/arrayTemplate.h"

/// A number or an address. Keys are ordered as signed numbers.
using WVDICT_Key = std::intptr_t;

struct WVDICT_Slot {
    WVDICT_Key key;
    void* value;  ///< null is stored, but counts as absent
};

WV_ARRAY_TYPE(SlotArray, WVDICT_Slot);

struct WVDICT_Dictionary {
    WVDICT_Dictionary* parent;
    mutable SlotArray slots;    ///< sorted by key
    mutable SlotArray backlog;  ///< slots on their way there: see backlog.h
};

/// A null manager means the parent's, if there is a parent. Null when there is no memory.
KX_API WVDICT_Dictionary* WVDICT_NewDictionary(WVDICT_Dictionary* parent,
                                               WVMEMMGR_MemoryMgr* memmgr);
KX_API void WVDICT_FreeDictionary(WVDICT_Dictionary* dictionary);
/// A copy has the same parent.
KX_API void WVDICT_BeCopyOfDictionary(WVDICT_Dictionary* dictionary,
                                      const WVDICT_Dictionary* copyme);
KX_API WVDICT_Dictionary* WVDICT_CopyDictionary(const WVDICT_Dictionary* copyme);

/// These leave the parents alone, and give the value that the key had here, or null.
KX_API void* WVDICT_Define(WVDICT_Dictionary* dictionary, WVDICT_Key key, void* value);
KX_API void* WVDICT_Undefine(WVDICT_Dictionary* dictionary, WVDICT_Key key);
KX_API void WVDICT_UndefineAll(WVDICT_Dictionary* dictionary);

/// The first value that is not null, going up through the parents, and the dictionary that has it;
/// or null for both.
KX_API void* WVDICT_Lookup(WVDICT_Dictionary* dictionary, WVDICT_Key key,
                           WVDICT_Dictionary** wherefound);
KX_API void* WVDICT_ValueForKey(WVDICT_Dictionary* dictionary, WVDICT_Key key);

KX_API WVDICT_Dictionary* WVDICT_DictionaryParent(const WVDICT_Dictionary* dictionary);
KX_API void WVDICT_SetDictionaryParent(WVDICT_Dictionary* dictionary, WVDICT_Dictionary* parent);

/// The dictionary's own slots, in key order.
KX_API int WVDICT_NumLocalSlots(const WVDICT_Dictionary* dictionary);
KX_API WVDICT_Key WVDICT_NthSlotKey(const WVDICT_Dictionary* dictionary, int n);
KX_API void* WVDICT_NthSlotValue(const WVDICT_Dictionary* dictionary, int n);
