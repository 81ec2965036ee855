#include "libkxflt/hier/forecast.h"

#include <algorithm>
#include <cstring>

#include "kx/geode.h"
#include "kx/selectors.h"
#include "libkxflt/common/budget.h"
#include "libkxflt/common/kxuAutoList.h"

namespace flt {
namespace {

/// Far beyond any budget, and small enough that a replication of it does not overflow.
constexpr std::uint64_t immense = std::uint64_t{1} << 44;

Extent sideBySide(Extent a, Extent b) {
    return {std::min(a.size + b.size, immense), std::max(a.depth, b.depth)};
}

/// A node counts for more when the file has made it large: each clone has its own name and ranges,
/// and each path to a file's root tries all of that file's drivers in every frame.
std::uint64_t weightOf(const kxNode* node) {
    constexpr std::uint64_t driversPerCost = 8;

    std::uint64_t bytes = std::strlen(kxGetNodeName(node));
    if (const auto* lod = kx::cast<kxLOD>(node)) bytes += 2 * sizeof(float) * lod->getNumRanges();
    std::uint64_t weight = 1 + bytes / Budget::memoryPerCost;

    if (const auto* geode = kx::cast<kxGeode>(node)) weight += kxGetNumGSets(geode);
    const void* data = kxGetNodeTravData(node, KxTraversalApplication);
    if (data && kxIsOfType(data, kxuAutoList::getClassType())) {
        weight += kxuGetNum(static_cast<const kxuAutoList*>(data)) / driversPerCost;
    }
    return weight;
}

}  // namespace

Extent Forecast::measure(const kxNode* node) const {
    Extent below;
    for (const kxNode* child : node->children()) below = sideBySide(below, measure(child));

    if (const auto found = growth_.find(node); found != growth_.end()) {
        const Growth& growth = found->second;
        if (growth.replications > 0) {  // each under a transform of its own
            below = sideBySide(below, {(below.size + 1) * growth.replications, below.depth + 1});
        }
        below = sideBySide(below, growth.children);
    }
    return {below.size + weightOf(node), below.depth + 1};
}

void Forecast::expect(const ReplicationRec& replication) {
    growth_[replication.holder].replications = replication.count;
}

void Forecast::expectChild(const kxGroup* parent, Extent child) {
    Extent& children = growth_[parent].children;
    children = sideBySide(children, child);
}

}  // namespace flt
