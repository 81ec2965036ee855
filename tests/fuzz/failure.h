// What a target checks of a load that gave no node.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "support/notices.h"

namespace fuzz {

/// A load that gives no node has said why, as a warning or worse.
inline void requireReason(const support::Notices& notices) {
    const auto isWarning = [](const support::Notice& notice) {
        return notice.level <= KxNotifyWarning;
    };
    if (std::ranges::none_of(notices.all(), isWarning)) std::abort();
}

}  // namespace fuzz
