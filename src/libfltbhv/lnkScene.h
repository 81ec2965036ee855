// What the link engine needs of the scene graph. It knows no toolkit, so whoever links it defines
// these, along with the memory functions of "libkxflt/common/linkMemory.h".
#pragma once

#include "base/export.h"
#include "libfltbhv/lnkData.h"
#include "libfltbhv/lnkModel.h"
#include "libkxflt/common/keyTable.h"

/// How beads find their scene nodes, and name them. An application may replace either.
KX_API kxNode* (*DBL_id2i)(kxNode* root, const char* name);
KX_API const char* (*DBL_get_id)(kxNode* node);

/// Hands the table to the root, which closes it in the end. The table's root word is its graph.
KX_API void fltRootNodeLinkGraph(kxNode* root, fltKeyTable* table);
/// Null when the root has none.
KX_API LnkGraph* fltGetRootNodeLinkGraph(kxNode* root);

/// Puts the bead on the list of the node's filter, if it has one. A null bead takes every bead off.
/// These two take a null node, as one without a filter.
KX_API void fltNodeLink(kxNode* node, LnkBeadNode* bead);
/// Says that an arc will read or write this field.
KX_API void fltNodeLinkField(kxNode* node, LinkFieldCode field);

/// The `LnkDataType` of a field: always `LnkFloat`, even for a node or field that cannot be linked.
KX_API int WVSRCHD_LinkType(kxNode* node, LinkFieldCode field);
/// A field that cannot be read leaves `result` as it is.
KX_API void WVSRCHD_GetLinkValue(kxNode* node, LinkFieldCode field, LnkData* result);
KX_API void WVSRCHD_PutLinkValue(kxNode* node, LinkFieldCode field, const LnkData* value);

namespace lnk {

/// Whether the scene node of a bead on a filter's list is still there. A filter tells its beads
/// when it dies, but clones share it, and then it can outlive the node.
bool sceneNodeExists(const LnkBeadNode& bead);

}  // namespace lnk
