// A memory manager that shows who allocates through it, and that can run out.
#pragma once

#include <climits>
#include <cstdlib>

#include "wvessential/wvmemorymgr.h"

namespace support {

struct CountingMemoryMgr : WVMEMMGR_MemoryMgr {
    CountingMemoryMgr() : WVMEMMGR_MemoryMgr{take, nullptr, giveBack} {}

    int liveBlocks = 0;
    int allowance = INT_MAX;  ///< how many more allocations succeed

private:
    static void* take(WVMEMMGR_MemoryMgr* memmgr, std::size_t size) {
        auto* self = static_cast<CountingMemoryMgr*>(memmgr);
        if (self->allowance == 0) return nullptr;
        --self->allowance;
        ++self->liveBlocks;
        return std::malloc(size);
    }

    static void giveBack(WVMEMMGR_MemoryMgr* memmgr, void* block) {
        if (block) --static_cast<CountingMemoryMgr*>(memmgr)->liveBlocks;
        std::free(block);
    }
};

}  // namespace support
