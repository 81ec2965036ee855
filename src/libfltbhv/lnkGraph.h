// Reads a behaviour palette into a live link graph, and takes the graph down again.
#pragma once

#include "base/export.h"
#include "libfltbhv/lnkModel.h"

/// Reads the run of records that begins at `first`, in an image whose lengths have been checked,
/// and gives its last record. The graph goes on `root`, below which its beads are looked up by
/// name; a bead that is not found is reported on standard error and left out. A damaged palette
/// gives no graph and no message.
KX_API const char* LNK_read(const char* first, kxNode* root, int opcode, int revision);

/// Removes every node and arc of the root's graph. Closing the graph's key table does the same.
KX_API void LNK_close(kxNode* root);
