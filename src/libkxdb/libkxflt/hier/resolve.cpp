#include "libkxflt/hier/resolve.h"

#include <algorithm>
#include <vector>

#include "kx/graph.h"
#include "kx/list.h"
#include "kx/matrixStack.h"
#include "kx/notify.h"
#include "libkxflt/common/budget.h"
#include "libkxflt/hier/bead.h"
#include "libkxflt/hier/forecast.h"
#include "libkxflt/hier/resolveOrder.h"
#include "libkxflt/terrain/align.h"
#include "libkxflt/terrain/kxdTerrain.h"

namespace flt {
namespace {

/// Every pass over a tree recurses. Nesting alone gives up to three nodes a level, so this stops
/// only chains of clones.
constexpr int maxTreeDepth = 4000;

/// The list backwards, in which every file comes after those that it refers to.
std::vector<WvFile*> innermostFirst(WvFile* root) {
    std::vector<WvFile*> files;
    for (WvFile* file = root; file; file = file->next) files.push_back(file);
    std::ranges::reverse(files);
    return files;
}

bool isShallowEnough(Extent extent) {
    if (extent.depth <= maxTreeDepth) return true;
    kxNotify(KxNotifyWarning, KxNotifyCheck, "  instances nest more than %d nodes deep",
             maxTreeDepth);
    return false;
}

/// Pays for what an addition will make.
bool reserveFor(const Addition& addition, Forecast& forecast) {
    if (const ReplicationRec* replication = addition.replication) {
        if (!expansion.charge(replication->count)) return false;
        forecast.expect(*replication);
        return true;
    }
    const Extent clone = forecast.measure(addition.clone->source);
    if (!expansion.charge(clone.size) || !isShallowEnough(clone)) return false;
    forecast.expectChild(addition.clone->parent, clone);
    return true;
}

bool willFit(const std::vector<Addition>& additions, const kxNode* root) {
    Forecast forecast;
    for (const Addition& addition : additions) {
        if (!reserveFor(addition, forecast)) return false;
    }
    // Shared nodes cost little memory, but every traversal takes each path to them.
    const Extent whole = forecast.measure(root);
    return expansion.admits(whole.size) && isShallowEnough(whole);
}

void ResolveReplication(const ReplicationRec& replication, kxMatStack* MStack) {
    kxResetMStack(MStack);
    for (int copy = 0; copy < replication.count; ++copy) {
        kxMatrix placement;
        kxPreMultMStack(MStack, replication.matrix);
        kxGetMStack(MStack, placement);
        kxSCS* transform = kxNewSCS(placement);
        kxAddChild(transform, replication.node);
        kxAddChild(replication.holder, transform);
    }
}

void ResolveInstance(const InstRefPair& pair) {
    kxNode* copy = kxClone(pair.source, KxGraphDefault);
    kxAddChild(pair.parent, copy);
    report(copy, callback::clone);
}

}  // namespace

bool ResolveWvFiles(WvFile* root) {
    const std::vector<WvFile*> files = innermostFirst(root);
    const std::vector<Addition> additions = resolveOrder(files);
    if (!willFit(additions, root->rootGroup)) return false;

    // A geode may lie on the terrain of a file that comes later, and needs that terrain's ranges.
    for (const WvFile* file : files) kxdConfigASDs(file->asds);
    // Draping changes geosets, which clones share, so it may come before them.
    for (WvFile* file : files) {
        fltResolveAlignedGeodes(file);
        if (expansion.exceeded()) return false;
    }
    const kx::Owned<kxMatStack> MStack(kxNewMStack(1, kxHeap));
    for (const Addition& addition : additions) {
        if (addition.replication) ResolveReplication(*addition.replication, MStack.get());
        if (addition.clone) ResolveInstance(*addition.clone);
    }
    return true;
}

}  // namespace flt
