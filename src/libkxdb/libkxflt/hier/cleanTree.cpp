#include "libkxflt/hier/cleanTree.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "kx/selectors.h"
#include "libkxflt/hier/bead.h"
#include "libkxflt/hier/statistics.h"

namespace flt {
namespace {

bool HasTrav(const kxNode* node, int which) {
    kxNodeTravFunc pre = nullptr;
    kxNodeTravFunc post = nullptr;
    kxGetNodeTravFuncs(node, which, &pre, &post);
    return pre || post || kxGetNodeTravData(node, which);
}

bool HasAttachments(const kxNode* node) {
    return HasTrav(node, KxTraversalApplication) || HasTrav(node, KxTraversalCull) ||
           HasTrav(node, KxTraversalDraw) || HasTrav(node, KxTraversalIntersect) ||
           kxGetNumUserData(node) > 0;
}

bool mayGo(kxNode* node) {
    if (HasAttachments(node)) return false;
    int allowed = 1;
    report(node, callback::cleanNode, &allowed);
    return allowed != 0;
}

void cleanAway(kxNode* node) {
    discard(node, "cleanTree");
    ++counts.CleanCount;
}

struct Place {
    kxGroup* parent;
    int index;
};

/// A replicated node has thousands of parents, and is quick to leave only the latest of them. This
/// takes a node out of them all, and tells where it was, from the last parent to the first.
std::vector<Place> detach(kxNode* node) {
    std::vector<Place> places;
    while (const int parents = kxGetNumParents(node)) {
        kxGroup* parent = kxGetParent(node, parents - 1);
        places.push_back({parent, parent->searchChild(node)});
        parent->removeChildAt(places.back().index);
    }
    return places;
}

/// Puts the only child of the parent's child `index` in that one's place, there and in every other
/// parent.
void collapse(kxGroup* parent, int index, kxNode* heir) {
    auto* child = static_cast<kxGroup*>(kxGetChild(parent, index));
    kxRemoveChild(child, heir);
    parent->replaceChildAt(index, heir);
    const std::vector<Place> places = detach(child);
    for (auto place = places.rbegin(); place != places.rend(); ++place) {
        kxInsertChild(place->parent, place->index, heir);
    }
    cleanAway(child);
}

/// An empty node leaves its parents one by one, as the pass meets them. So at the first of them it
/// turns their order round.
void prepareToLeave(kxNode* node, const kxGroup* parent) {
    if (kxGetNumParents(node) < 3 || kxGetParent(node, 0) != parent) return;
    for (const Place& place : detach(node)) kxInsertChild(place.parent, place.index, node);
}

/// All at once, since each removal by itself would move every child behind it. The indexes ascend.
void removeChildren(kxGroup* group, const std::vector<int>& indexes) {
    if (indexes.empty()) return;
    const std::vector<kxNode*> children(group->children().begin(), group->children().end());
    group->removeAllChildren();
    for (int index = 0; index < std::ssize(children); ++index) {
        if (!std::ranges::binary_search(indexes, index)) kxAddChild(group, children[index]);
    }
    for (const int index : indexes) cleanAway(children[index]);
}

/// Of a LOD's empty children only the farthest can go, or a later child would change its range.
void removeFarthestLevels(kxGroup* lod, std::vector<int> empty) {
    while (!empty.empty() && empty.back() == kxGetNumChildren(lod) - 1) {
        kxNode* child = kxGetChild(lod, empty.back());
        if (!mayGo(child)) return;
        lod->removeChildAt(empty.back());
        cleanAway(child);
        empty.pop_back();
    }
}

void cleanChildren(kxGroup* group) {
    const bool isLod = kx::cast<kxLOD>(group);
    const bool keepsEmpty = kx::cast<kxSwitch>(group) || kx::cast<kxSequence>(group);

    std::vector<int> empty;
    for (int index = 0; index < kxGetNumChildren(group); ++index) {
        kxNode* child = kxGetChild(group, index);
        kxNode* heir = cleanTree(child);
        if (heir) {
            if (heir != child && mayGo(child)) collapse(group, index, heir);
        } else if (isLod) {
            empty.push_back(index);
        } else if (!keepsEmpty && mayGo(child)) {
            prepareToLeave(child, group);
            empty.push_back(index);
        }
    }
    if (isLod) {
        removeFarthestLevels(group, std::move(empty));
    } else {
        removeChildren(group, empty);
    }
}

bool changesNothing(const kxGroup* group) {
    if (group->isExactType(kxGetGroupClassType())) return true;
    return group->isExactType(kxGetSCSClassType()) &&
           isIdentity(static_cast<const kxSCS*>(group)->getMat());
}

}  // namespace

kxNode* cleanTree(kxNode* node) {
    auto* group = kx::cast<kxGroup>(node);
    if (!group) return node;

    cleanChildren(group);
    if (kxGetNumChildren(group) == 0) return nullptr;
    return kxGetNumChildren(group) == 1 && changesNothing(group) ? kxGetChild(group, 0) : group;
}

}  // namespace flt
