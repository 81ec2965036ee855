#include "libkxflt/hier/cleanTree.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kx/selectors.h"
#include "libkxflt/hier/attachments.h"
#include "libkxflt/hier/bead.h"
#include "libkxflt/hier/statistics.h"

namespace flt {
namespace {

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

/// All at once, since each removal by itself would move every child behind it. The indexes ascend.
void removeChildren(kxGroup* group, const std::vector<int>& indexes) {
    if (indexes.empty()) return;
    const std::vector<kxNode*> children(group->children().begin(), group->children().end());
    for (const int index : indexes) kxRef(children[index]);  // one may stand here twice
    group->removeAllChildren();
    for (int index = 0; index < std::ssize(children); ++index) {
        if (!std::ranges::binary_search(indexes, index)) kxAddChild(group, children[index]);
    }
    for (const int index : indexes) {
        kxUnref(children[index]);
        cleanAway(children[index]);
    }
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

bool changesNothing(const kxGroup* group) {
    if (group->isExactType(kxGetGroupClassType())) return true;
    return group->isExactType(kxGetSCSClassType()) &&
           isIdentity(static_cast<const kxSCS*>(group)->getMat());
}

class Cleaner {
public:
    kxNode* clean(kxNode* node) {
        auto* group = kx::cast<kxGroup>(node);
        if (!group) return node;

        cleanChildren(group);
        if (kxGetNumChildren(group) == 0) return nullptr;
        return kxGetNumChildren(group) == 1 && changesNothing(group) ? kxGetChild(group, 0) : group;
    }

private:
    void cleanChildren(kxGroup* group) {
        const bool isLod = kx::cast<kxLOD>(group);
        const bool keepsEmpty = kx::cast<kxSwitch>(group) || kx::cast<kxSequence>(group);

        std::vector<int> empty;
        for (int index = 0; index < kxGetNumChildren(group); ++index) {
            kxNode* child = kxGetChild(group, index);
            kxNode* heir = clean(child);
            if (heir) {
                if (heir != child && mayGo(child)) collapse(group, index, heir);
            } else if (isLod || (!keepsEmpty && mayGo(child))) {
                empty.push_back(index);
            }
        }
        if (isLod) {
            removeFarthestLevels(group, std::move(empty));
        } else {
            removeChildren(group, empty);
        }
    }

    /// Puts the only child of the parent's child `index` in that one's place, there and in every
    /// other parent.
    void collapse(kxGroup* parent, int index, kxNode* heir) {
        auto* child = static_cast<kxGroup*>(kxGetChild(parent, index));
        kxRemoveChild(child, heir);
        parent->replaceChildAt(index, heir);
        while (kxGroup* other = kxGetParent(child, 0)) {
            other->replaceChildAt(placeIn(other, child), heir);
        }
        cleanAway(child);
    }

    /// The masks of a switch share their children in one order, so each search of a large group
    /// starts where the one before it ended.
    int placeIn(const kxGroup* group, const kxNode* child) {
        constexpr int fewChildren = 16;
        if (kxGetNumChildren(group) <= fewChildren) return group->searchChild(child);

        const auto children = group->children();
        int& place = lastPlaces_[group];
        const auto from = children.begin() + std::min(place, kxGetNumChildren(group));
        const auto found = std::find(from, children.end(), child);
        place = found != children.end() ? static_cast<int>(found - children.begin())
                                        : group->searchChild(child);
        return place;
    }

    std::unordered_map<const kxGroup*, int> lastPlaces_;
};

}  // namespace

kxNode* cleanTree(kxNode* node) {
    return Cleaner().clean(node);
}

}  // namespace flt
