// Runs a driver. At each step an internal driver swings on between its two amplitudes, a variable
// driver asks the application, and a file driver reads the next number of its file, going back to
// the start where the numbers end.
#pragma once

#include <cstdio>

#include "base/export.h"
#include "libfltbhv/lnkModel.h"

using LnkVarSourceFunc = float (*)();

constexpr std::size_t LnkPathSize = 256;

/// Non-zero when it finds the file, whose path it then puts in a buffer of `LnkPathSize` bytes.
using LnkFindFileFunc = int (*)(const char* name, const char* extra, char* path, int mode);

/// Made zeroed, in memory that `IMM_freememory` can free. It may outlive its graph and its root,
/// and then steps without effect.
struct LnkDriverContext {
    float value;
    float maximum;
    float minimum;
    float step;  ///< its sign is the present direction
    LnkDriverNode* driver;
    kxNode* root;
    std::FILE* file;
    LnkVarSourceFunc source;
};

// Every function here takes a null context.

/// Binds the context to the node, if that is a driver, and opens a file driver's file. When the
/// process is short of descriptors the driver goes without, and says so on standard error.
KX_API void LNK_SetDriver(LnkDriverContext* context, kxNode* root, LnkNode* driver,
                          LnkFindFileFunc findFile);

/// Takes one step and pushes the new value through the graph.
KX_API void LNK_IntegrateDriver(LnkDriverContext* context);

/// Back to the minimum amplitude and the start of the file. Pushes nothing.
KX_API void LNK_ResetDriver(LnkDriverContext* context);

/// Closes the file and frees the context.
KX_API void LNK_FreeDriver(LnkDriverContext* context);

/// Only a variable driver takes it.
KX_API void LNK_SetDriverVarSrc(LnkDriverContext* context, LnkVarSourceFunc source);

KX_API const char* LNK_GetDriverName(const LnkDriverContext* context);
KX_API int LNK_IsDriverFile(const LnkDriverContext* context);
KX_API int LNK_IsDriverVariable(const LnkDriverContext* context);
KX_API int LNK_IsDriverInternal(const LnkDriverContext* context);
