// The base of the scene graph's nodes, and the group. A graph must have no cycle.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "kx/matrix.h"
#include "kx/object.h"

class kxGroup;
class kxTraverser;

enum KxTraversal : int {
    KxTraversalIntersect = 0,  ///< has a mask and callbacks, but no frame runs it
    KxTraversalApplication = 1,
    KxTraversalCull = 2,
    KxTraversalDraw = 3,
};

/// Returns 0 to go on; anything else from a pre-callback passes over the node's children.
using kxNodeTravFunc = int (*)(kxTraverser* traverser, void* data);

/// How far kxNodeTravMask reaches, and what it does there.
enum KxMaskReach : int { KxMaskNodeOnly = 16, KxMaskAllBelow = 32 };
enum KxMaskOperation : int { KxMaskAssign = 1 };

/// The selector of a traversal mode: 1 asks for the node's cull callbacks even when it is not seen.
enum KxTraversalMode : int { KxTraversalModeAlwaysCall = 0 };

class KX_CLASS kxNode : public kxObject {
public:
    static kxType* getClassType();

    void setName(std::string_view name) { name_ = name; }
    /// Never null.
    const char* getName() const { return name_.c_str(); }

    /// Nodes are numbered as they are made, clones too. This tells a node from a later one at the
    /// same address.
    std::uint32_t getSerial() const { return serial_; }

    /// A parent counts once for each time that the node stands in it.
    int getNumParents() const { return static_cast<int>(parents_.size()); }
    /// Null outside the list. When a parent leaves, the last one takes its place.
    kxGroup* getParent(int index) const;

    /// Empty unless the node is a group.
    virtual std::span<kxNode* const> children() const { return {}; }
    /// What the node does to the coordinates of its children, if it is a transform.
    virtual std::optional<kxMatrix4d> transform() const { return std::nullopt; }
    /// The box of the geometry that the node itself carries, without any children.
    virtual kxBox ownBox() const { return {}; }

    /// A node of the same class and settings, with no parents and no children, which shares the
    /// callbacks and all that this one holds. `kxClone` calls it.
    virtual kxNode* copyNode() const = 0;

    /// `which` is a KxTraversal. The node holds no reference to traversal data.
    void setTravFuncs(int which, kxNodeTravFunc pre, kxNodeTravFunc post);
    void getTravFuncs(int which, kxNodeTravFunc* pre, kxNodeTravFunc* post) const;
    void setTravData(int which, void* data) { traversals_[which].data = data; }
    void* getTravData(int which) const { return traversals_.get(which).data; }
    /// All ones at first. A traversal leaves out a node whose mask is 0, and all below it.
    void setTravMask(int which, unsigned mask) { traversals_[which].mask = mask; }
    unsigned getTravMask(int which) const { return traversals_.get(which).mask; }
    void setTravMode(int which, KxTraversalMode, int value) {
        traversals_[which].alwaysCall = value;
    }
    int getTravMode(int which, KxTraversalMode) const { return traversals_.get(which).alwaysCall; }
    /// Whether any traversal has a callback here.
    bool hasTravFuncs() const;

    /// `mode` is a KxBoundMode; the sphere counts only if that is static.
    void setBound(const kxSphere* sphere, int mode);
    /// Returns the mode.
    int getBound(kxSphere* sphere) const;
    bool hasStaticBound() const { return staticBound_.has_value(); }

protected:
    explicit kxNode(kxType* type) : kxObject(type) {}
    kxNode(const kxNode& source);

private:
    friend class kxGroup;

    struct Traversal {
        kxNodeTravFunc pre = nullptr;
        kxNodeTravFunc post = nullptr;
        void* data = nullptr;
        unsigned mask = ~0u;
        int alwaysCall = 0;
    };

    static std::uint32_t nextSerial();

    kx::String name_;
    kx::Vector<kxGroup*> parents_;
    kx::Table<Traversal> traversals_;
    std::optional<kxSphere> staticBound_;
    std::uint32_t serial_ = nextSerial();
    std::uint32_t lastVacated_ = 0;  ///< the place in `parents_` of the latest to leave
};

/// Holds a reference to each child; one child may stand in it twice. A child that is removed or
/// replaced is released but not freed. The changes return 0 for a null or absent child, or for an
/// index outside the list, and then do nothing.
class KX_CLASS kxGroup : public kxNode {
public:
    static kxType* getClassType();

    kxGroup() : kxNode(getClassType()) {}
    ~kxGroup() override;

    std::span<kxNode* const> children() const final { return children_; }
    kxNode* copyNode() const override { return new kxGroup(*this); }

    int getNumChildren() const { return static_cast<int>(children_.size()); }
    /// Null outside the list.
    kxNode* getChild(int index) const;
    /// The first place of `child`, or -1.
    int searchChild(const kxNode* child) const;

    int addChild(kxNode* child) { return insertChild(getNumChildren(), child); }
    int insertChild(int index, kxNode* child);
    int removeChild(kxNode* child) { return removeChildAt(searchChild(child)); }
    int replaceChild(kxNode* child, kxNode* replacement) {
        return replaceChildAt(searchChild(child), replacement);
    }

    /// These need no search, and so keep a pass over a large group linear.
    int removeChildAt(int index);
    int replaceChildAt(int index, kxNode* replacement);
    void removeAllChildren();

protected:
    explicit kxGroup(kxType* type) : kxNode(type) {}
    kxGroup(const kxGroup& source) : kxNode(source) {}

private:
    void adopt(kxNode& child);
    void disown(kxNode& child);

    kx::Vector<kxNode*> children_;
};

/// `reach` is a KxMaskReach.
KX_API void kxNodeTravMask(kxNode* node, int which, unsigned mask, int reach,
                           KxMaskOperation operation);

inline kxType* kxGetNodeClassType() {
    return kxNode::getClassType();
}
inline void kxNodeName(kxNode* node, std::string_view name) {
    node->setName(name);
}
inline const char* kxGetNodeName(const kxNode* node) {
    return node->getName();
}
inline int kxGetNumParents(const kxNode* node) {
    return node->getNumParents();
}
inline kxGroup* kxGetParent(const kxNode* node, int index) {
    return node->getParent(index);
}
inline void kxNodeTravFuncs(kxNode* node, int which, kxNodeTravFunc pre, kxNodeTravFunc post) {
    node->setTravFuncs(which, pre, post);
}
inline void kxGetNodeTravFuncs(const kxNode* node, int which, kxNodeTravFunc* pre,
                               kxNodeTravFunc* post) {
    node->getTravFuncs(which, pre, post);
}
inline void kxNodeTravData(kxNode* node, int which, void* data) {
    node->setTravData(which, data);
}
inline void* kxGetNodeTravData(const kxNode* node, int which) {
    return node->getTravData(which);
}
inline void kxNodeBSphere(kxNode* node, const kxSphere* sphere, int mode) {
    node->setBound(sphere, mode);
}

inline kxType* kxGetGroupClassType() {
    return kxGroup::getClassType();
}
inline kxGroup* kxNewGroup() {
    return new kxGroup;
}
inline int kxGetNumChildren(const kxGroup* group) {
    return group->getNumChildren();
}
inline kxNode* kxGetChild(const kxGroup* group, int index) {
    return group->getChild(index);
}
inline int kxAddChild(kxGroup* group, kxNode* child) {
    return group->addChild(child);
}
inline int kxInsertChild(kxGroup* group, int index, kxNode* child) {
    return group->insertChild(index, child);
}
inline int kxRemoveChild(kxGroup* group, kxNode* child) {
    return group->removeChild(child);
}
inline int kxReplaceChild(kxGroup* group, kxNode* child, kxNode* replacement) {
    return group->replaceChild(child, replacement);
}
