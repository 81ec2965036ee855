/*
 * Regroups the children of a switch so that each of its values shows one mask's set. The masks
 * come from the switch's record, and a child that several masks select is charged to the shared
 * expansion budget before the node is touched. The other entry point uses no masks and wraps each
 * child in a switch of its own. Both need the children to be attached already.
 */
#include "libkxflt/hier/switchGroups.h"

#include <vector>

#include "kx/notify.h"
#include "kx/selectors.h"
#include "libkxflt/common/budget.h"
#include "libkxflt/hier/forecast.h"
#include "libkxflt/hier/layouts.h"

namespace flt {
namespace {

int countSelections(const SwitchMasks& masks, int child) {
    // The masks may cover fewer children than the switch has; one past their reach counts as
    // unselected.
    if (child >= masks.reach()) return 0;
    int count = 0;
    for (int mask = 0; mask < masks.count(); ++mask) count += masks.selects(mask, child);
    return count;
}

/// Each mask that shares a child adds paths to all that is below it, and nested switches multiply
/// them.
bool payForSharing(const kxSwitch* node, const SwitchMasks& masks) {
    for (int child = 0; child < kxGetNumChildren(node); ++child) {
        const int selections = countSelections(masks, child);
        // The first selection only replaces the path that the child had. A child in three masks is
        // charged for two more copies of its extent.
        if (selections < 2) continue;
        const Extent extent = Forecast().measure(kxGetChild(node, child));
        if (!expansion.charge(selections - 1, extent.size)) return false;
    }
    return true;
}

}  // namespace

void InsertSwitchGroups(kxSwitch* node, Record record) {
    const SwitchMasks masks(record);
    // A refused charge leaves the switch with its children as they were.
    if (!payForSharing(node, masks)) return;

    // A copy, as the next step empties the node's own list.
    const std::vector<kxNode*> children(node->children().begin(), node->children().end());
    const int count = static_cast<int>(children.size());
    node->removeAllChildren();

    // A mask that selects nothing still gets its group, so that group n stands for mask n. The
    // switch value set at the end relies on this.
    for (int mask = 0; mask < masks.count(); ++mask) {
        kxGroup* group = kxNewGroup();
        for (int child = 0; child < std::min(count, masks.reach()); ++child) {
            if (masks.selects(mask, child)) kxAddChild(group, children[child]);
        }
        kxAddChild(node, group);
    }
    // These come after the groups so as not to shift them: with two masks, the groups are children
    // 0 and 1, and an unselected child becomes child 2.
    for (int child = 0; child < count; ++child) {
        if (countSelections(masks, child) > 0) continue;
        kxAddChild(node, children[child]);
        kxNotify(KxNotifyNotice, KxNotifyCheck, "  switch(%s) doesn't select child(%s)",
                 kxGetNodeName(node), kxGetNodeName(children[child]));
    }
    kxSwitchVal(node, static_cast<float>(record.get(switchBead::currentMask)));
}

void InsertSymSwitchGroups(kxSwitch* node) {
    // Each child is replaced in its own place, so the count and the indices hold while the loop
    // runs.
    for (int index = 0; index < kxGetNumChildren(node); ++index) {
        kxSwitch* own = kxNewSwitch();
        kxAddChild(own, kxGetChild(node, index));
        node->replaceChildAt(index, own);
    }
    kxSwitchVal(node, KxSwitchAll);
}

}  // namespace flt
