/*
 * Interns strings in an index array that holds the pointers, while this code owns the characters.
 * Defining a string looks it up first and appends a copy only if it is new. Copies are allocated
 * and freed through the manager recorded in the table's elements.
 */
#include "wvessential/wvstringtable.h"

namespace {

WVMEMMGR_MemoryMgr* memoryMgrOf(const WVSTRTBL_StringTable* table) {
    return table->elements.memmgr;
}

char* memmgr_strdup(WVMEMMGR_MemoryMgr* memmgr, const char* string) {
    const std::size_t size = std::strlen(string) + 1;
    void* copy = WVMEMMGR_Alloc(memmgr, size);
    WV_ASSERT(copy);
    return static_cast<char*>(std::memcpy(copy, string, size));
}

// Leaves dangling pointers in the array, so the caller must purge or free the array straight
// afterwards.
void freeStrings(WVSTRTBL_StringTable* table) {
    for (char* string : *table) WVMEMMGR_Free(memoryMgrOf(table), string);
}

std::optional<int> idOf(const WVSTRTBL_StringTable* table, const char* string) {
    return table->find(const_cast<char*>(string));
}

}  // namespace

WVSTRTBL_StringTable* WVSTRTBL_NewStringTable(WVMEMMGR_MemoryMgr* memmgr) {
    return StringIxArrayNew(memmgr);
}

WVSTRTBL_StringTable* WVSTRTBL_CopyStringTable(const WVSTRTBL_StringTable* copyme) {
    WV_ASSERT(copyme);
    WVSTRTBL_StringTable* table = WVSTRTBL_NewStringTable(memoryMgrOf(copyme));
    if (table) WVSTRTBL_BeCopyOfStringTable(table, copyme);
    return table;
}

void WVSTRTBL_BeCopyOfStringTable(WVSTRTBL_StringTable* strtable,
                                  const WVSTRTBL_StringTable* copyme) {
    WV_ASSERT(strtable);
    WV_ASSERT(copyme);
    // Without this test the reset would free the very strings that are to be copied.
    if (strtable == copyme) return;
    WVSTRTBL_ResetStringTable(strtable);
    strtable->beCopyOf(*copyme);
    // The elements still point to the strings of `copyme`. Each gets a copy of its own, or both
    // tables would free the same blocks; the text stays equal, so the sort order holds.
    for (char*& string : strtable->elements) string = memmgr_strdup(memoryMgrOf(strtable), string);
}

void WVSTRTBL_ResetStringTable(WVSTRTBL_StringTable* strtable) {
    WV_ASSERT(strtable);
    freeStrings(strtable);
    strtable->purge();
    // Relies on the purge leaving the manager recorded in the elements.
    strtable->init(memoryMgrOf(strtable));
}

void WVSTRTBL_FreeStringTable(WVSTRTBL_StringTable* strtable) {
    if (!strtable) return;
    freeStrings(strtable);
    StringIxArrayFree(strtable);
}

int WVSTRTBL_NumStrings(const WVSTRTBL_StringTable* table) {
    WV_ASSERT(table);
    return static_cast<int>(table->size());
}

const char* WVSTRTBL_String(const WVSTRTBL_StringTable* table, int id) {
    WV_ASSERT(table);
    return (*table)[id];
}

int WVSTRTBL_StringExists(const WVSTRTBL_StringTable* table, const char* string, int* num) {
    if (!string) return 0;
    WV_ASSERT(table);
    WV_ASSERT(num);
    const std::optional<int> id = idOf(table, string);
    if (id) *num = *id;
    return id.has_value();
}

int WVSTRTBL_DefineString(WVSTRTBL_StringTable* table, const char* string) {
    WV_ASSERT(table);
    if (!string) return -1;
    // Defining "a", "b" and "a" again gives 0, 1 and 0: the third call finds the first copy and
    // allocates nothing.
    if (const std::optional<int> id = idOf(table, string)) return *id;
    return table->append(memmgr_strdup(memoryMgrOf(table), string));
}
