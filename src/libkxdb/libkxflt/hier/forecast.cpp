#include "libkxflt/hier/forecast.h"

#include <algorithm>

#include "kx/geode.h"

namespace flt {
namespace {

/// Far beyond any budget, and small enough that a replication of it does not overflow.
constexpr std::uint64_t immense = std::uint64_t{1} << 44;

Extent sideBySide(Extent a, Extent b) {
    return {std::min(a.size + b.size, immense), std::max(a.depth, b.depth)};
}

}  // namespace

Extent Forecast::measure(const kxNode* node) const {
    Extent below;
    if (const auto* geode = kx::cast<kxGeode>(node)) below.size = kxGetNumGSets(geode);
    for (const kxNode* child : node->children()) below = sideBySide(below, measure(child));

    if (const auto found = growth_.find(node); found != growth_.end()) {
        const Growth& growth = found->second;
        if (growth.replications > 0) {  // each under a transform of its own
            below = sideBySide(below, {(below.size + 1) * growth.replications, below.depth + 1});
        }
        below = sideBySide(below, growth.children);
    }
    return {below.size + 1, below.depth + 1};
}

void Forecast::expect(const ReplicationRec& replication) {
    growth_[replication.holder].replications = replication.count;
}

void Forecast::expectChild(const kxGroup* parent, Extent child) {
    Extent& children = growth_[parent].children;
    children = sideBySide(children, child);
}

}  // namespace flt
