#include "libkxflt/hier/combineLODs.h"

#include <algorithm>
#include <limits>
#include <map>
#include <new>
#include <vector>

#include "kx/graph.h"
#include "kx/notify.h"
#include "kx/selectors.h"
#include "libkxflt/hier/lodRanges.h"

namespace flt {
namespace {

using Center = std::array<float, 3>;

struct Interval {
    float near, far;

    auto operator<=>(const Interval&) const = default;

    bool conflictsWith(Interval other) const {
        return (near < other.far && other.near < far) || isSameDistance(near, other.near) ||
               isSameDistance(far, other.far);
    }
};

Interval intervalOf(const kxLOD* lod) {
    return {kxGetLODRange(lod, nearRange), kxGetLODRange(lod, farRange)};
}

Center centerOf(const kxLOD* lod) {
    return {lod->getCenter().x, lod->getCenter().y, lod->getCenter().z};
}

/// How far from its own centre a LOD may take another: a fifth of its size.
float toleranceOf(const kxLOD* lod) {
    kxBox box;
    kxuTravCalcBBox(lod, &box);
    return static_cast<float>((kxVec3d::from(box.max) - kxVec3d::from(box.min)).length() / 5);
}

/// Null for any other node, and for a LOD that has been merged before.
kxLOD* asSingleLevel(kxNode* node) {
    auto* lod = kx::cast<kxLOD>(node);
    return lod && lod->getNumRanges() <= 2 && kxGetNumChildren(lod) <= 1 ? lod : nullptr;
}

/// The LODs that will become one.
struct Combine {
    kxVec3 center;
    std::map<Interval, kxLOD*> lods;

    /// The levels so far do not overlap, so only the two neighbours can be in the way.
    bool hasRoomFor(Interval interval) const {
        const auto after = lods.lower_bound(interval);
        return (after == lods.end() || !interval.conflictsWith(after->first)) &&
               (after == lods.begin() || !interval.conflictsWith(std::prev(after)->first));
    }
};

/// Puts each LOD into the first entry that is near enough and has room, without trying them all.
class CombineHunk {
public:
    void add(kxLOD* lod) {
        const Interval interval = intervalOf(lod);
        // A level that never shows, or that is nowhere, would spoil the others.
        const bool canMerge = interval.near < interval.far && lod->getCenter().isFinite();

        std::size_t entry = canMerge ? firstFit(lod, interval) : entries_.size();
        if (entry == entries_.size()) {
            entries_.push_back({lod->getCenter(), {}});
            if (canMerge) sites_[centerOf(lod)].entries.push_back(entry);
        }
        entries_[entry].lods.emplace(interval, lod);
    }

    const std::vector<Combine>& entries() const { return entries_; }

private:
    /// The entries that have one and the same centre.
    struct Site {
        std::vector<std::size_t> entries;
        /// For the interval of a LOD with this very centre, how many of them are known to have no
        /// room. They never gain any.
        std::map<Interval, std::size_t> full;
    };

    /// `entries_.size()` if none fits.
    std::size_t firstFit(const kxLOD* lod, Interval interval) {
        std::size_t first = entries_.size();
        if (sites_.empty()) return first;
        forSitesAround(centerOf(lod), toleranceOf(lod), [&](Site& site, bool isOwn) {
            std::size_t untracked = 0;
            std::size_t& next = isOwn ? site.full[interval] : untracked;
            while (next < site.entries.size() &&
                   !entries_[site.entries[next]].hasRoomFor(interval)) {
                ++next;
            }
            if (next < site.entries.size()) first = std::min(first, site.entries[next]);
        });
        return first;
    }

    /// The sites are in the order of x, then y, so each run that is too far off in y is leapt over.
    template <class Visit>
    void forSitesAround(const Center& center, float tolerance, Visit visit) {
        if (std::isnan(tolerance)) return;
        constexpr float endless = std::numeric_limits<float>::infinity();
        const auto low = [&](int axis) { return center[axis] - tolerance; };
        const auto high = [&](int axis) { return center[axis] + tolerance; };

        auto site = sites_.lower_bound({low(0), low(1), low(2)});
        while (site != sites_.end() && site->first[0] <= high(0)) {
            const auto [x, y, z] = site->first;
            if (y < low(1)) {
                site = sites_.lower_bound({x, low(1), low(2)});
            } else if (y > high(1)) {
                site = sites_.upper_bound({x, endless, endless});
            } else {
                if (z >= low(2) && z <= high(2)) visit(site->second, site->first == center);
                ++site;
            }
        }
    }

    std::vector<Combine> entries_;
    std::map<Center, Site> sites_;
};

/// Deletes the entry's LODs, which must have left their parent.
kxLOD* merge(const Combine& entry) {
    kxLOD* merged = kxNewLOD();
    kxNodeName(merged, kxGetNodeName(entry.lods.begin()->second));
    kxLODCenter(merged, entry.center);

    int level = 0;
    for (const auto& [interval, lod] : entry.lods) {
        kxLODRange(merged, level, interval.near);
        kxLODRange(merged, level + 1, interval.far);
        if (kxGetLODNumTransitions(lod) > farRange) {
            kxLODTransition(merged, level + 1, kxGetLODTransition(lod, farRange));
        }
        if (kxNode* child = kxGetChild(lod, 0)) {
            // A child's place is its range, so nearer levels that are empty must fill theirs.
            while (kxGetNumChildren(merged) < level) kxAddChild(merged, kxNewGroup());
            kxAddChild(merged, child);
            kxRemoveChild(lod, child);
        }
        kxDelete(lod);
        ++level;
    }
    return merged;
}

}  // namespace

void combineLODs(kxGroup* group) {
    if (kx::cast<kxSwitch>(group) || kx::cast<kxSequence>(group) || kx::cast<kxLayer>(group))
        return;

    CombineHunk hunk;
    std::vector<kxNode*> others;
    try {
        for (kxNode* child : group->children()) {
            if (kxLOD* lod = asSingleLevel(child)) {
                hunk.add(lod);
            } else {
                others.push_back(child);
            }
        }
    } catch (const std::bad_alloc&) {
        kxNotify(KxNotifyWarning, KxNotifyResource, " kxMalloc() error.");
        kxNotify(KxNotifyNotice, KxNotifyCheck, "  combineLODs() unable to process group %s.",
                 kxGetNodeName(group));
        return;
    }
    if (hunk.entries().empty()) return;

    group->removeAllChildren();
    for (kxNode* child : others) kxAddChild(group, child);
    for (const Combine& entry : hunk.entries()) kxAddChild(group, merge(entry));
}

}  // namespace flt
