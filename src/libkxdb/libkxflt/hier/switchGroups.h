// A switch in a file shows a set of children, chosen by a mask. The toolkit's switch shows one
// child, so the children have to be regrouped.
#pragma once

#include "libkxflt/common/record.h"

class kxSwitch;

namespace flt {

/// Gives the switch one group for each mask of its record, and selects the current one. Children
/// that no mask selects get a notice, and stay behind the groups.
void InsertSwitchGroups(kxSwitch* node, Record record);

/// For an application that does the switching itself: gives each child a switch of its own, and
/// shows all of those.
void InsertSymSwitchGroups(kxSwitch* node);

}  // namespace flt
