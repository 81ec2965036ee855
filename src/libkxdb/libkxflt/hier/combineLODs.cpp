#include "libkxflt/hier/combineLODs.h"

#include <algorithm>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <vector>

#include "kx/graph.h"
#include "kx/notify.h"
#include "kx/selectors.h"
#include "libkxflt/common/budget.h"
#include "libkxflt/hier/attachments.h"
#include "libkxflt/hier/forecast.h"
#include "libkxflt/hier/lodRanges.h"

namespace flt {
namespace {

/// Work is counted in steps: a node measured, or a centre or an entry tried.
constexpr std::uint64_t stepsPerChild = 4;
constexpr std::uint64_t stepsPerLod = 100;

/// For each node that the database may expand to. Real ones need a small share of this.
constexpr std::uint64_t stepsAllowed = 4;

std::uint64_t stepsTaken = 0;

bool isOutOfSteps() {
    return stepsTaken > stepsAllowed * expansion.limit();
}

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
    stepsTaken += Forecast().measure(lod).size;
    kxBox box;
    kxuTravCalcBBox(lod, &box);
    return static_cast<float>((kxVec3d::from(box.max) - kxVec3d::from(box.min)).length() / 5);
}

/// Null for any other node, and for a LOD that has been merged before.
kxLOD* asSingleLevel(kxNode* node) {
    auto* lod = kx::cast<kxLOD>(node);
    return lod && lod->getNumRanges() <= 2 && kxGetNumChildren(lod) <= 1 ? lod : nullptr;
}

struct Level {
    kxLOD* lod;
    /// Not the loader's alone to delete. It stays where it is, and the merged LOD keeps its range
    /// empty, so that the two never show at once.
    bool isKept;
};

/// The LODs that will become one.
struct Combine {
    kxVec3 center;
    std::map<Interval, Level> levels;

    /// The levels so far do not overlap, so only the two neighbours can be in the way.
    bool hasRoomFor(Interval interval) const {
        const auto after = levels.lower_bound(interval);
        return (after == levels.end() || !interval.conflictsWith(after->first)) &&
               (after == levels.begin() || !interval.conflictsWith(std::prev(after)->first));
    }

    bool mergesAny() const {
        return std::ranges::any_of(levels, [](const auto& level) { return !level.second.isKept; });
    }
};

/// Puts each LOD into the first entry that is near enough and has room, without trying them all.
class CombineHunk {
public:
    void reserve(std::size_t children) { others_.reserve(children); }

    void add(kxNode* child) {
        kxLOD* lod = asSingleLevel(child);
        stepsTaken += lod ? stepsPerLod : stepsPerChild;
        const bool isKept = lod && HasAttachments(lod);
        if (!lod || isKept) others_.push_back(child);
        if (!lod) return;

        const Interval interval = intervalOf(lod);
        // A level that never shows, or that is nowhere, would spoil the others.
        const bool canMerge = interval.near < interval.far && lod->getCenter().isFinite();

        const std::size_t entry = canMerge ? firstFit(lod, interval) : entries_.size();
        if (entry == entries_.size()) NewCombine(lod, canMerge);
        entries_[entry].levels.emplace(interval, Level{lod, isKept});
    }

    const std::vector<Combine>& entries() const { return entries_; }

    /// The children that stay as they are.
    const std::vector<kxNode*>& others() const { return others_; }

private:
    /// The entries that have one and the same centre.
    struct Site {
        std::vector<std::size_t> entries;
        /// For the interval of a LOD with this very centre, how many of them are known to have no
        /// room. They never gain any.
        std::map<Interval, std::size_t> full;
    };

    void NewCombine(const kxLOD* first, bool takesMore) {
        if (takesMore) sites_[centerOf(first)].entries.push_back(entries_.size());
        entries_.push_back({first->getCenter(), {}});
    }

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
                ++stepsTaken;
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
            ++stepsTaken;
            const auto [x, y, z] = site->first;
            const bool isNear = y >= low(1) && y <= high(1) && z >= low(2) && z <= high(2);
            if (isNear) visit(site->second, site->first == center);

            if (++site == sites_.end() || site->first[0] != x) continue;
            if (y < low(1)) site = sites_.lower_bound({x, low(1), low(2)});
            if (y > high(1)) site = sites_.upper_bound({x, endless, endless});
        }
    }

    std::vector<Combine> entries_;
    std::map<Center, Site> sites_;
    std::vector<kxNode*> others_;
};

/// Sorts out the children of a group, and changes nothing. None if memory or the steps run out.
std::optional<CombineHunk> NewCombineHunk(const kxGroup* group) {
    if (isOutOfSteps()) return std::nullopt;
    const char* failure = " kxMalloc() error.";
    try {
        CombineHunk hunk;
        hunk.reserve(group->children().size());
        failure = " kxCalloc() error.";
        for (kxNode* child : group->children()) {
            hunk.add(child);
            if (isOutOfSteps()) return std::nullopt;
        }
        return hunk;
    } catch (const std::bad_alloc&) {
        kxNotify(KxNotifyWarning, KxNotifyResource, "%s", failure);
        return std::nullopt;
    }
}

/// Moves the LOD's child to the merged LOD's level and deletes the LOD, which must have left its
/// parent.
void absorb(kxLOD* lod, kxLOD* merged, int level) {
    if (kxNode* child = kxGetChild(lod, 0)) {
        // A child's place is its range, so nearer levels that are empty must fill theirs.
        while (kxGetNumChildren(merged) < level) kxAddChild(merged, kxNewGroup());
        kxAddChild(merged, child);
        kxRemoveChild(lod, child);
    }
    kxDelete(lod);
}

/// A level that is kept stays empty in the merged LOD, and stays as it is.
kxLOD* merge(const Combine& entry) {
    const auto isMerged = [](const auto& level) { return !level.second.isKept; };
    kxLOD* merged = kxNewLOD();
    kxNodeName(merged, kxGetNodeName(std::ranges::find_if(entry.levels, isMerged)->second.lod));
    kxLODCenter(merged, entry.center);

    int level = 0;
    for (const auto& [interval, each] : entry.levels) {
        kxLODRange(merged, level, interval.near);
        kxLODRange(merged, level + 1, interval.far);
        if (kxGetLODNumTransitions(each.lod) > farRange) {
            kxLODTransition(merged, level + 1, kxGetLODTransition(each.lod, farRange));
        }
        if (!each.isKept) absorb(each.lod, merged, level);
        ++level;
    }
    return merged;
}

bool isOrdered(kxGroup* group) {
    return kx::cast<kxSwitch>(group) || kx::cast<kxSequence>(group) || kx::cast<kxLayer>(group);
}

}  // namespace

void beginCombining() {
    stepsTaken = 0;
}

void combineLODs(kxGroup* group) {
    if (isOrdered(group)) return;
    const std::optional<CombineHunk> hunk = NewCombineHunk(group);
    if (!hunk) {
        kxNotify(KxNotifyNotice, KxNotifyCheck, "  combineLODs() unable to process group %s.",
                 kxGetNodeName(group));
        return;
    }
    if (std::ranges::none_of(hunk->entries(), &Combine::mergesAny)) return;

    group->removeAllChildren();
    for (kxNode* child : hunk->others()) kxAddChild(group, child);
    for (const Combine& entry : hunk->entries()) {
        if (entry.mergesAny()) kxAddChild(group, merge(entry));
    }
}

}  // namespace flt
