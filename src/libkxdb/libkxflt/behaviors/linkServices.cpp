// What the key tables and the link engine need of the toolkit.

#include "kx/graph.h"
#include "kx/notify.h"
#include "libfltbhv/lnkScene.h"
#include "libkxflt/behaviors/behaviors.h"
#include "libkxflt/behaviors/handles.h"
#include "libkxflt/common/linkMemory.h"

void* IMM_getmemory(std::size_t size) {
    return kxMalloc(size, kxGetSharedArena());
}

void* IMM_getmemoryz(std::size_t size) {
    return kxCalloc(1, size, kxGetSharedArena());
}

void IMM_freememory(void* block) {
    kxDelete(block);
}

kxNode* fltFindNode(kxNode* root, const char* name) {
    return kxFindNode(root, name, kxGetNodeClassType());
}

const char* fltGetNodeName(kxNode* node) {
    return kxGetNodeName(node);
}

// A pointer, so that the search can be swapped: ScopedNameIndex puts its own in, but only while
// this still holds fltFindNode.
kxNode* (*DBL_id2i)(kxNode* root, const char* name) = fltFindNode;
const char* (*DBL_get_id)(kxNode* node) = fltGetNodeName;

// The caller gives the table away: it is closed here if no handle can be made, and otherwise hangs
// on the root as user data.
void fltRootNodeLinkGraph(kxNode* root, fltKeyTable* table) {
    fltKeyTableHandle* handle = fltNewKeyTableHndl(table);
    if (!handle) return fltKeyTableClose(table);
    fltNodeUserData(root, handle);
}

// Null for a null root or one without a handle. The cast is unchecked, so the table's root must be
// a LnkGraph.
LnkGraph* fltGetRootNodeLinkGraph(kxNode* root) {
    const auto* handle = root ? flt::findHandle<fltKeyTableHandle>(root) : nullptr;
    if (!handle) return nullptr;
    return static_cast<LnkGraph*>(fltGetKeyTableRoot(fltGetKtHndlKeyTable(handle)));
}

namespace {

/// Null has no filter, and names nothing in the notice that says so.
const char* nameOf(const kxNode* node) {
    return node ? kxGetNodeName(node) : "";
}

}  // namespace

// A node without a filter leaves the bead unlinked, and a debug notice is the only sign of it.
void fltNodeLink(kxNode* node, LnkBeadNode* bead) {
    if (fltFilter* filter = GetNodeFilter(node)) return filter->link(filter, bead);
    kxNotify(KxNotifyDebug, KxNotifyCheck, "  fltNodeLink(%s:%s) missing filter", nameOf(node),
             kxGetTypeName(node));
}

void fltNodeLinkField(kxNode* node, LinkFieldCode field) {
    if (fltFilter* filter = GetNodeFilter(node)) return filter->initField(filter, field);
    kxNotify(KxNotifyDebug, KxNotifyCheck, "  fltNodeLinkField(%s:%s) missing filter for field %x",
             nameOf(node), kxGetTypeName(node), field);
}

int WVSRCHD_LinkType(kxNode*, LinkFieldCode) {
    return LnkFloat;
}

// Without a filter nothing is written to the result and no notice is given, so the caller's value
// stands.
void WVSRCHD_GetLinkValue(kxNode* node, LinkFieldCode field, LnkData* result) {
    if (fltFilter* filter = GetNodeFilter(node)) filter->get(filter, field, result);
}

void WVSRCHD_PutLinkValue(kxNode* node, LinkFieldCode field, const LnkData* value) {
    if (fltFilter* filter = GetNodeFilter(node)) filter->put(filter, field, value);
}

bool lnk::sceneNodeExists(const LnkBeadNode& node) {
    // A newer node at a dead one's address has another filter or none, unless it is a clone.
    const fltFilter* filter = GetNodeFilter(node.bead.sceneNode);
    // Lists are compared by address: a different filter at a reused node address has its own list,
    // so the bead counts as gone before hasNode is asked.
    return filter && &filter->beads == node.bead.list && flt::hasNode(*filter);
}
