/*
 * Sends each allocation, reallocation and release to the callbacks of a manager, with the current
 * default in place of a null one. The default is a single pointer for the process, which starts at
 * a record over the standard library.
 */
#include "wvessential/wvmemorymgr.h"

#include <cstdlib>

#include "wvessential/wvassert.h"

namespace {

void* stdlib_allocate(WVMEMMGR_MemoryMgr*, std::size_t size) {
    return std::malloc(size);
}

void* stdlib_reallocate(WVMEMMGR_MemoryMgr*, void* block, std::size_t size) {
    return std::realloc(block, size);
}

void stdlib_free(WVMEMMGR_MemoryMgr*, void* block) {
    std::free(block);
}

WVMEMMGR_MemoryMgr stdlib_memmgr{stdlib_allocate, stdlib_reallocate, stdlib_free};
WVMEMMGR_MemoryMgr* default_memmgr = &stdlib_memmgr;

// Null is resolved anew at each call, so a block allocated under null must be freed while the
// default is still a manager that can free it.
WVMEMMGR_MemoryMgr* orDefault(WVMEMMGR_MemoryMgr* memmgr) {
    if (!memmgr) memmgr = default_memmgr;
    WV_ASSERT(memmgr);
    return memmgr;
}

}  // namespace

void* WVMEMMGR_Alloc(WVMEMMGR_MemoryMgr* memmgr, std::size_t size) {
    memmgr = orDefault(memmgr);
    WV_ASSERT(memmgr->allocate);
    return memmgr->allocate(memmgr, size);
}

void* WVMEMMGR_Realloc(WVMEMMGR_MemoryMgr* memmgr, void* block, std::size_t size) {
    memmgr = orDefault(memmgr);
    WV_ASSERT(memmgr->reallocate);
    return memmgr->reallocate(memmgr, block, size);
}

void WVMEMMGR_Free(WVMEMMGR_MemoryMgr* memmgr, void* block) {
    memmgr = orDefault(memmgr);
    WV_ASSERT(memmgr->free);
    memmgr->free(memmgr, block);
}

WVMEMMGR_MemoryMgr* WVMEMMGR_DefaultMemoryMgr() {
    return default_memmgr;
}

// Only the pointer is kept, so the manager must outlive its time as the default.
void WVMEMMGR_SetDefaultMemoryMgr(WVMEMMGR_MemoryMgr* memmgr) {
    default_memmgr = memmgr;
}
