// Memory managers: every container allocates through the one that it was made with. A null manager
// stands for whichever is the default at the time of the call.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

#include "base/export.h"

/// Each callback gets the manager first, so that a manager can head a record with state of its own.
struct WVMEMMGR_MemoryMgr {
    void* (*allocate)(WVMEMMGR_MemoryMgr* memmgr, std::size_t size);
    void* (*reallocate)(WVMEMMGR_MemoryMgr* memmgr, void* block, std::size_t size);
    void (*free)(WVMEMMGR_MemoryMgr* memmgr, void* block);
};

/// Null when the manager has no memory to give.
KX_API void* WVMEMMGR_Alloc(WVMEMMGR_MemoryMgr* memmgr, std::size_t size);
KX_API void* WVMEMMGR_Realloc(WVMEMMGR_MemoryMgr* memmgr, void* block, std::size_t size);
KX_API void WVMEMMGR_Free(WVMEMMGR_MemoryMgr* memmgr, void* block);

/// At first a manager over malloc, realloc and free.
KX_API WVMEMMGR_MemoryMgr* WVMEMMGR_DefaultMemoryMgr();
KX_API void WVMEMMGR_SetDefaultMemoryMgr(WVMEMMGR_MemoryMgr* memmgr);

namespace wv {

/// A zeroed record, or null when the manager has no memory. WVMEMMGR_Free frees it.
template <class T>
T* allocate(WVMEMMGR_MemoryMgr* memmgr) {
    static_assert(std::is_trivially_destructible_v<T>);
    void* block = WVMEMMGR_Alloc(memmgr, sizeof(T));
    return block ? new (block) T() : nullptr;
}

}  // namespace wv
