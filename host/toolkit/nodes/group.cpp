#include "kx/node.h"
#include "memory/classType.h"

KX_DEFINE_CLASS_TYPE(kxGroup, kxNode)

namespace {

/// The place of `parent`, which is in the list, searched for to both sides of `start`.
std::size_t findNear(std::span<kxGroup* const> parents, const kxGroup* parent, std::size_t start) {
    start = std::min(start, parents.size() - 1);
    for (std::size_t step = 0;; ++step) {
        if (step <= start && parents[start - step] == parent) return start - step;
        if (start + step < parents.size() && parents[start + step] == parent) return start + step;
    }
}

}  // namespace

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

// A replicated node has thousands of parents. Passes meet them in order, forwards or backwards, so
// the next to leave is close to the one before.
void kxGroup::disown(kxNode& child) {
    auto& parents = child.parents_;
    child.lastVacated_ = static_cast<std::uint32_t>(findNear(parents, this, child.lastVacated_));
    parents[child.lastVacated_] = parents.back();
    parents.pop_back();
    child.unref();
}
