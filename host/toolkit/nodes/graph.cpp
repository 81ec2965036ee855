/*
 * Searches, copies, measures and masks a graph of nodes by recursion from a root. Each pass that
 * goes below its root makes a fresh OncePerNode and hands it down, so a shared subtree is worked
 * through once and its result is reused at its other parents. Nothing is remembered between calls,
 * so changes to the graph need no notice here. The graph must have no cycles, because a result is
 * stored only after the work below the node is done.
 */
#include "kx/graph.h"

#include <cstring>
#include <typeinfo>
#include <unordered_map>

namespace {

// Remembers what a pass found at each node that has several parents. Without it the work would grow
// with the number of paths, which can be exponential in the number of nodes.
template <class Result>
class OncePerNode {
public:
    template <class Work>
    Result operator()(const kxNode& node, Work work) {
        // A node with one parent is met only once, so it is spared the table.
        if (node.getNumParents() < 2) return work();
        if (const auto known = results_.find(&node); known != results_.end()) return known->second;
        const Result result = work();
        return results_[&node] = result;
    }

private:
    std::unordered_map<const kxNode*, Result> results_;
};

kxNode* find(kxNode& node, const char* name, const kxType* type, OncePerNode<kxNode*>& once) {
    // A null is remembered too, so a shared subtree without a match is not searched again. The
    // first match in depth-first order wins, a node before its children.
    return once(node, [&]() -> kxNode* {
        if (std::strcmp(node.getName(), name) == 0 && node.isOfType(type)) return &node;
        for (kxNode* child : node.children()) {
            if (kxNode* found = find(*child, name, type, once)) return found;
        }
        return nullptr;
    });
}

kxNode* clone(kxNode& node, OncePerNode<kxNode*>& once) {
    // Sharing survives the copy: a node with two parents is copied once, and both copied parents
    // get that same copy.
    return once(node, [&]() -> kxNode* {
        kxNode* copy = node.copyNode();
        if (!copy) return nullptr;
        // The original then stands in the new graph itself, along with everything below it.
        if (typeid(*copy) != typeid(node)) {  // only a base of the node was copied
            copy->checkDelete();
            return &node;
        }
        for (kxNode* child : node.children())
            static_cast<kxGroup*>(copy)->addChild(clone(*child, once));
        return copy;
    });
}

kxBox transformed(const kxBox& box, const kxMatrix4d& matrix) {
    // The corners of an empty box mean nothing, and extending by them would make it look filled.
    if (box.isEmpty()) return box;
    kxBox result;
    for (const float x : {box.min.x, box.max.x}) {
        for (const float y : {box.min.y, box.max.y}) {
            for (const float z : {box.min.z, box.max.z}) {
                // All eight corners are needed, as a rotation can make any of them the outermost.
                // A box from -1 to 1, turned by 45 degrees about z, reaches to about 1.414 in x
                // and y.
                result.extendBy(kxVec3::from(matrix.xformPt({x, y, z})));
            }
        }
    }
    return result;
}

kxBox boxOf(const kxNode& node, OncePerNode<kxBox>& once) {
    return once(node, [&] {
        kxBox box = node.ownBox();
        for (const kxNode* child : node.children()) box.extendBy(boxOf(*child, once));
        const auto matrix = node.transform();
        // The node's own matrix is already applied, so the remembered box is in the coordinates of
        // its parents and serves each of them alike.
        return matrix ? transformed(box, *matrix) : box;
    });
}

kxNode* lowestAncestor(kxNode& node, kxuNodeTest test, void* context, OncePerNode<kxNode*>& once) {
    return once(node, [&]() -> kxNode* {
        // What lies below a node that passes the test is not looked at.
        if (test(&node, context)) return &node;
        kxNode* lowest = nullptr;
        for (kxNode* child : node.children()) {
            kxNode* below = lowestAncestor(*child, test, context, once);
            // Two different finds meet here, so this node is the lowest above both. A shared node
            // found through two children is the same pointer twice and does not count as two.
            if (below && lowest && below != lowest) return &node;
            if (below) lowest = below;
        }
        return lowest;
    });
}

void maskAll(kxNode& node, int which, unsigned mask, OncePerNode<bool>& once) {
    once(node, [&] {
        node.setTravMask(which, mask);
        for (kxNode* child : node.children()) maskAll(*child, which, mask, once);
        // The value itself is unused; it only fills the table, which keeps a shared node from
        // being visited again.
        return true;
    });
}

}  // namespace

kxNode* kxFindNode(kxNode* root, const char* name, const kxType* type) {
    OncePerNode<kxNode*> once;
    return root && name ? find(*root, name, type, once) : nullptr;
}

kxNode* kxClone(kxNode* root, KxGraphMode) {
    OncePerNode<kxNode*> once;
    return root ? clone(*root, once) : nullptr;
}

void kxuTravCalcBBox(const kxNode* node, kxBox* box) {
    OncePerNode<kxBox> once;
    *box = (node ? boxOf(*node, once) : kxBox{}).orZero();
}

kxNode* kxuLowestCommonAncestor(kxNode* root, kxuNodeTest test, void* context, KxSearchMode) {
    OncePerNode<kxNode*> once;
    return root ? lowestAncestor(*root, test, context, once) : nullptr;
}

void kxNodeTravMask(kxNode* node, int which, unsigned mask, int reach, KxMaskOperation) {
    if (reach != KxMaskAllBelow) return node->setTravMask(which, mask);
    OncePerNode<bool> once;
    maskAll(*node, which, mask, once);
}
