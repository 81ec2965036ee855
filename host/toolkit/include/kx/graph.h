// Operations on a whole subtree. Apart from `forEachPath`, they look at a shared node once, however
// many paths lead to it. They recurse, at a few hundred bytes of stack for each level.
#pragma once

#include "kx/node.h"

/// The first node with this name that is of `type`, depth first from `root` itself; or null.
KX_API kxNode* kxFindNode(kxNode* root, const char* name, const kxType* type);

/// The only mode that cloning and flattening have.
enum KxGraphMode : int { KxGraphDefault = 0 };

/// Copies the nodes, and shares geosets, states, callbacks and user data. What was shared within
/// the original is shared within the copy. A node whose class has no `copyNode` of its own is
/// shared with the original.
KX_API kxNode* kxClone(kxNode* root, KxGraphMode mode);

/// Bakes each static transform into what lies below it and leaves the identity in its place,
/// wherever that changes nothing in world space. A transform stays if it mirrors, or if it is
/// shared or has below it anything shared, dynamic, lit from within, generated or called back.
KX_API void kxFlatten(kxNode* root, KxGraphMode mode);

/// The box of all geometry at and below `node`, in the coordinates of its parents. That of an empty
/// subtree has no size.
KX_API void kxuTravCalcBBox(const kxNode* node, kxBox* box);

using kxuNodeTest = int (*)(kxNode* node, void* context);

/// The only way of searching: every child, whatever a switch, sequence or level of detail selects.
enum KxSearchMode : int { KxSearchAllChildren = 0x111 };

/// The lowest node that has every node that passes `test` at or below it; null if none passes.
KX_API kxNode* kxuLowestCommonAncestor(kxNode* root, kxuNodeTest test, void* context,
                                       KxSearchMode mode);

namespace kx {

/// Calls `visit(node, toWorld, depth)`, parents first, once for every path from `node`. The matrix
/// includes the node's own transform.
template <class Visit>
void forEachPath(kxNode& node, Visit&& visit, const kxMatrix4d& above = {}, int depth = 0) {
    auto own = node.transform();
    const kxMatrix4d& toWorld = own ? (*own = *own * above) : above;
    visit(node, toWorld, depth);
    for (kxNode* child : node.children()) forEachPath(*child, visit, toWorld, depth + 1);
}

}  // namespace kx
