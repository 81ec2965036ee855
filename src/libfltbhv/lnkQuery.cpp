/*
 * Looks up nodes by walking the graph's chain in either direction until a test passes. The lookups
 * by name, by scene node and by driver share one search, which begins at the neighbour of the node
 * it is given. Since a graph is itself the head of its chain, passing it searches all the nodes
 * behind it, and a root without a graph gives null.
 */
#include "libfltbhv/lnkQuery.h"

#include <cstring>

#include "libfltbhv/lnkEdit.h"
#include "libfltbhv/lnkScene.h"

using namespace lnk;

namespace {

// The upper half of a type is its family: 0x12140004 masked gives 0x12140000, a driver.
constexpr std::int32_t familyMask = ~0xffff;
constexpr std::int32_t driverFamily = 0x12140000;

/// The first node that passes the test, from the neighbour of `from` on.
template <class Test>
LnkNode* search(LnkNode* from, LnkNode* LnkNode::*direction, Test test) {
    LnkNode* node = from ? from->*direction : nullptr;
    while (node && !test(*node)) node = node->*direction;
    return node;
}

bool drivesSomething(const LnkNode& node) {
    return LNK_IsDriver(&node) && node.outgoing.count > 0 && !isDeleted(node);
}

LnkGraph* graphOf(LnkHeader* arc) {
    return static_cast<LnkArc*>(arc)->source->graph;
}

LnkNode* lastOf(LnkNode* node) {
    while (node->next) node = node->next;
    return node;
}

}  // namespace

int LNK_IsDriver(const LnkNode* node) {
    return node && (node->type & familyMask) == driverFamily;
}

float LNK_GetDriverMaxAmp(const LnkNode* node) {
    return LNK_IsDriver(node) ? node->driver.maximum : 0;
}

float LNK_GetDriverMinAmp(const LnkNode* node) {
    return LNK_IsDriver(node) ? node->driver.minimum : 0;
}

float LNK_GetDriverTimeStep(const LnkNode* node) {
    return LNK_IsDriver(node) ? node->driver.step : 0;
}

LnkNode* LNK_findnode(kxNode* root, const char* name) {
    if (!name) return nullptr;
    return search(fltGetRootNodeLinkGraph(root), &LnkNode::next, [&](const LnkNode& node) {
        return node.name && std::strcmp(node.name, name) == 0;
    });
}

LnkBeadNode* LNK_findibead(kxNode* root, const kxNode* sceneNode) {
    // Without this test, null would match any node that stands for no scene node.
    if (!sceneNode) return nullptr;
    return search(fltGetRootNodeLinkGraph(root), &LnkNode::next, [&](const LnkNode& node) {
        return !isDeleted(node) && node.bead.sceneNode == sceneNode && sceneNodeExists(node);
    });
}

LnkArc* LNK_joinname(kxNode* root, const char* sourceName, const char* targetName) {
    return LNK_joinnode(fltGetRootNodeLinkGraph(root), LNK_findnode(root, sourceName),
                        LNK_findnode(root, targetName));
}

LnkDriverNode* LNK_firstdriver(kxNode* root) {
    return LNK_nextdriver(fltGetRootNodeLinkGraph(root));
}

LnkDriverNode* LNK_lastdriver(kxNode* root) {
    LnkNode* last = nullptr;
    // A backward search would leave out the last node, where it starts, so this goes forward and
    // keeps the latest hit.
    for (LnkNode* node = LNK_firstdriver(root); node; node = LNK_nextdriver(node)) last = node;
    return last;
}

LnkDriverNode* LNK_nextdriver(LnkHeader* from) {
    // A removed object has a null self pointer and ends the iteration here.
    if (!isValid(from)) return nullptr;
    // Nodes and arcs share only their header, so the type must be checked before the cast.
    LnkNode* node = isArc(from) ? graphOf(from) : static_cast<LnkNode*>(from);
    return search(node, &LnkNode::next, drivesSomething);
}

LnkDriverNode* LNK_prevdriver(LnkHeader* from) {
    if (!isValid(from)) return nullptr;
    LnkNode* node = isArc(from) ? lastOf(graphOf(from)) : static_cast<LnkNode*>(from);
    return search(node, &LnkNode::previous, drivesSomething);
}
