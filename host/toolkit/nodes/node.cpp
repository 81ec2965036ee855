/*
 * Holds what all nodes have in common: parents, traversal callbacks and a bound that is either set
 * by hand or calculated. A copy takes the name, callbacks and static bound of its source but not
 * its parents, since it hangs nowhere yet.
 */
#include "kx/node.h"

#include "kx/graph.h"
#include "memory/classType.h"

KX_DEFINE_CLASS_TYPE(kxNode, kxObject)

kxNode::kxNode(const kxNode& source)
    : kxObject(source),
      name_(source.name_),
      traversals_(source.traversals_),
      staticBound_(source.staticBound_) {}

std::uint32_t kxNode::nextSerial() {
    // The first serial handed out is 1.
    static std::uint32_t serial = 0;
    return ++serial;
}

kxGroup* kxNode::getParent(int index) const {
    return index >= 0 && index < getNumParents() ? parents_[index] : nullptr;
}

void kxNode::setTravFuncs(int which, kxNodeTravFunc pre, kxNodeTravFunc post) {
    Traversal& traversal = traversals_[which];
    traversal.pre = pre;
    traversal.post = post;
}

void kxNode::getTravFuncs(int which, kxNodeTravFunc* pre, kxNodeTravFunc* post) const {
    const Traversal traversal = traversals_.get(which);
    // Either pointer may be null if the caller wants only the other callback.
    if (pre) *pre = traversal.pre;
    if (post) *post = traversal.post;
}

bool kxNode::hasTravFuncs() const {
    return std::any_of(traversals_.begin(), traversals_.end(),
                       [](const auto& entry) { return entry.second.pre || entry.second.post; });
}

void kxNode::setBound(const kxSphere* sphere, int mode) {
    // A null sphere, or a mode other than KxBoundStatic, thus returns the node to a calculated
    // bound.
    staticBound_.reset();
    if (sphere && mode == KxBoundStatic) staticBound_ = *sphere;
}

int kxNode::getBound(kxSphere* sphere) const {
    if (staticBound_) {
        *sphere = *staticBound_;
        return KxBoundStatic;
    }
    // Nothing is cached: each call walks the whole subtree, then puts a sphere around the
    // resulting box.
    kxBox box;
    kxuTravCalcBBox(this, &box);
    kxSphereAroundBoxes(sphere, &box, 1);
    return KxBoundDynamic;
}
