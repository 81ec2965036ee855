// The memory of the key tables and the link engine. They know no toolkit, so whoever links them
// defines these; the plug-in takes the blocks from the shared arena.
#pragma once

#include <cstddef>

#include "base/export.h"

/// Both give null when there is no memory left. The second zeroes its block.
KX_API void* IMM_getmemory(std::size_t size);
KX_API void* IMM_getmemoryz(std::size_t size);

/// Takes null.
KX_API void IMM_freememory(void* block);
