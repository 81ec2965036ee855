#include "kx/node.h"
#include "memory/classType.h"

KX_DEFINE_CLASS_TYPE(kxGroup, kxNode)

kxGroup::~kxGroup() {
    while (!children_.empty()) {
        kxNode* child = children_.back();
        children_.pop_back();
        disown(*child);
        child->checkDelete();
    }
}

kxNode* kxGroup::getChild(int index) const {
    return index >= 0 && index < getNumChildren() ? children_[index] : nullptr;
}

int kxGroup::searchChild(const kxNode* child) const {
    const auto found = std::find(children_.begin(), children_.end(), child);
    return found == children_.end() ? -1 : static_cast<int>(found - children_.begin());
}

int kxGroup::insertChild(int index, kxNode* child) {
    if (!child || index < 0 || index > getNumChildren()) return 0;
    children_.insert(children_.begin() + index, child);
    adopt(*child);
    return 1;
}

int kxGroup::removeChildAt(int index) {
    kxNode* child = getChild(index);
    if (!child) return 0;
    children_.erase(children_.begin() + index);
    disown(*child);
    return 1;
}

int kxGroup::replaceChildAt(int index, kxNode* replacement) {
    kxNode* child = getChild(index);
    if (!child || !replacement) return 0;
    disown(*child);
    children_[index] = replacement;
    adopt(*replacement);
    return 1;
}

void kxGroup::removeAllChildren() {
    while (!children_.empty()) removeChildAt(getNumChildren() - 1);
}

void kxGroup::adopt(kxNode& child) {
    child.parents_.push_back(this);
    child.ref();
}

// Groups let go of their children last to first, so a child with thousands of parents is quickest
// to find them from the back.
void kxGroup::disown(kxNode& child) {
    auto& parents = child.parents_;
    parents.erase(std::find(parents.rbegin(), parents.rend(), this).base() - 1);
    child.unref();
}
