// How much memory the toolkit has handed out.
#pragma once

#include <cstddef>

#include "base/export.h"

/// The bytes of all live objects, blocks and their containers, in this process's heap and in the
/// shared arena.
KX_API std::size_t kxGetBytesInUse();
