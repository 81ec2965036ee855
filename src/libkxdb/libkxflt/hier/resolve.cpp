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

/// References come first, since a definition may hold one.
std::array<kxList*, 2> cloneLists(const WvFile* file) {
    return {file->externalRefs, file->instanceRefs};
}

bool isShallowEnough(Extent extent) {
    if (extent.depth <= maxTreeDepth) return true;
    kxNotify(KxNotifyWarning, KxNotifyCheck, "  instances nest more than %d nodes deep",
             maxTreeDepth);
    return false;
}

/// Pays for what resolving a file will make.
bool reserveFor(const WvFile* file, Forecast& forecast) {
    for (const void* entry : *file->replications) {
        const auto& replication = *static_cast<const ReplicationRec*>(entry);
        if (!expansion.charge(replication.count)) return false;
        forecast.expect(replication);
    }
    for (const kxList* pairs : cloneLists(file)) {
        for (const void* entry : *pairs) {
            const auto& pair = *static_cast<const InstRefPair*>(entry);
            const Extent clone = forecast.measure(pair.source);
            if (!expansion.charge(clone.size) || !isShallowEnough(clone)) return false;
            forecast.expectChild(pair.parent, clone);
        }
    }
    return true;
}

bool willFit(const std::vector<WvFile*>& files, const kxNode* root) {
    Forecast forecast;
    for (const WvFile* file : files) {
        if (!reserveFor(file, forecast)) return false;
    }
    // Shared nodes cost little memory, but every traversal takes each path to them.
    const Extent whole = forecast.measure(root);
    return expansion.admits(whole.size) && isShallowEnough(whole);
}

void ResolveReplications(const kxList* replications) {
    const kx::Owned<kxMatStack> MStack(kxNewMStack(1, kxHeap));
    for (int i = kxGetNum(replications) - 1; i >= 0; --i) {
        const auto& replication = *static_cast<const ReplicationRec*>(kxGet(replications, i));
        kxResetMStack(MStack.get());
        for (int copy = 0; copy < replication.count; ++copy) {
            kxMatrix placement;
            kxPreMultMStack(MStack.get(), replication.matrix);
            kxGetMStack(MStack.get(), placement);
            kxSCS* transform = kxNewSCS(placement);
            kxAddChild(transform, replication.node);
            kxAddChild(replication.holder, transform);
        }
    }
}

void ResolveInstances(const kxList* pairs) {
    for (const void* entry : *pairs) {
        const auto& pair = *static_cast<const InstRefPair*>(entry);
        kxNode* clone = kxClone(pair.source, KxGraphDefault);
        kxAddChild(pair.parent, clone);
        report(clone, callback::clone);
    }
}

}  // namespace

bool ResolveWvFiles(WvFile* root) {
    const std::vector<WvFile*> files = innermostFirst(root);
    if (!willFit(files, root->rootGroup)) return false;

    // A geode may lie on the terrain of a file that comes later, and needs that terrain's ranges.
    for (const WvFile* file : files) kxdConfigASDs(file->asds);
    for (WvFile* file : files) {
        fltResolveAlignedGeodes(file);
        if (expansion.exceeded()) return false;
        ResolveReplications(file->replications);
        for (const kxList* pairs : cloneLists(file)) ResolveInstances(pairs);
    }
    return true;
}

}  // namespace flt
