// Interned strings. A table keeps its own copy of each, under an id that counts from 0 in the order
// of first definition and never changes.
#pragma once

#include "wvessential/wvixarray.h"

using WVSTRTBL_StringTable = StringIxArray;

/// New and Copy give null when there is no memory.
KX_API WVSTRTBL_StringTable* WVSTRTBL_NewStringTable(WVMEMMGR_MemoryMgr* memmgr);
KX_API WVSTRTBL_StringTable* WVSTRTBL_CopyStringTable(const WVSTRTBL_StringTable* copyme);
KX_API void WVSTRTBL_BeCopyOfStringTable(WVSTRTBL_StringTable* strtable,
                                         const WVSTRTBL_StringTable* copyme);
KX_API void WVSTRTBL_ResetStringTable(WVSTRTBL_StringTable* strtable);
KX_API void WVSTRTBL_FreeStringTable(WVSTRTBL_StringTable* strtable);

KX_API int WVSTRTBL_NumStrings(const WVSTRTBL_StringTable* table);
KX_API const char* WVSTRTBL_String(const WVSTRTBL_StringTable* table, int id);
/// Stores the id in `num` only if the string is there.
KX_API int WVSTRTBL_StringExists(const WVSTRTBL_StringTable* table, const char* string, int* num);
/// The id of the string, old or new; -1 for null.
KX_API int WVSTRTBL_DefineString(WVSTRTBL_StringTable* table, const char* string);
