// Behaviours: a file's link graph, whose drivers move its degrees of freedom and switches in each
// application traversal.
#pragma once

#include "kx/selectors.h"
#include "kx/transforms.h"
#include "libkxflt/common/callbackRecords.h"
#include "libkxflt/common/wvFile.h"

/// Converts the behaviour palette at the file's cursor, and moves the cursor past it. Beads are
/// looked up among the nodes converted so far. The file's root group gets the graph, a list of
/// driver controls and an application pre-callback that steps them. The controls go to the driver
/// callback if there is one; otherwise all but those of variable drivers start in the third frame.
KX_API void fltConvBehaviors(WvFile* file);

/// What `DBL_id2i` and `DBL_get_id` are at first.
KX_API kxNode* fltFindNode(kxNode* root, const char* name);
KX_API const char* fltGetNodeName(kxNode* node);

namespace flt {

/// Hang a filter on the node, so that beads can reach it. The filter owns `data` and `comment`.
void attachFilter(kxDCS* dcs, DOFFLOATcb* data, COMMENTcb* comment, double unitScale);
void attachFilter(kxSwitch* node, SWITCHcb* data, COMMENTcb* comment);

}  // namespace flt
