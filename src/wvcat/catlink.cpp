/*
 * Links each level of a terrain to the next, going from the first to the last, and numbers the
 * triangle strips on the way. For each pair, a context carries the undecided edges through passes
 * that repeat until none is left or even guessing gets no further. The first pair that does not
 * fit ends the work.
 */
#include "wvcat/catlink.h"

#include <cstdio>

#include "wvcat/link/steps.h"
#include "wvessential/wvexception.h"

namespace cat {
namespace {

/// Certain inferences come first, then those about hidden ground, and guesses when both fail. The
/// passes end on any data: each link is decided once, and reopened only to become a real one.
void runPasses(CatLinkContext& ctx) {
    while (ctx.undecidedChildEdges > 0) {
        ctx.progress = false;
        InferParentChildLinkage(ctx);
        InferSplitVertToParentEdge(ctx);
        InferChildParentLinkage(ctx);
        if (ctx.progress) continue;
        // Happens once per pair of levels, as nothing here disarms the context: a later standstill
        // goes straight to the guesses.
        if (!ctx.armed) {
            ctx.armed = true;
            ctx.openParentEdges.wakeAll();
            continue;
        }
        HandleAmbiguousCases(ctx);
        if (!ctx.progress) return;
    }
}

/// Returns whether every child triangle was accounted for.
bool ReconnectTins(TIN_Tin* parent, TIN_Tin* child, WVRPT_Reporter* reporter) {
    WVRPT_BeginProgressReport(reporter, "Rebuilding CAT structure");
    CatLinkContext ctx(parent, child, reporter);
    const int broken = wv::attempt([&] {
        PopulateLinkContext(ctx);
        LinkEdgesViaTris(ctx);
        runPasses(ctx);
        FindParentTris(ctx);
    });
    // These steps also run when the linking above was broken off, so the links found until then
    // are still written out.
    ConvertUnknownsToNils(ctx);
    SetTriSplits(ctx);
    FlagClonedTris(ctx);
    return !broken && ctx.unlinkedChildTris == 0;
}

void announceLevel(WVRPT_Reporter* reporter, int level) {
    static char prefix[16];  // the reporter keeps the pointer
    std::snprintf(prefix, sizeof prefix, "LOD %d", level + 1);
    WVRPT_SetPrefix(reporter, prefix);
}

void dropLevelsFrom(TIN_TinArray& tins, std::uint32_t first) {
    while (tins.size() > first) TIN_FreeTin(tins.removeLast());
}

bool linkLevels(TIN_TinArray& tins, WVRPT_Reporter* reporter, std::uint32_t& misfit) {
    int nextStrip = 0;
    for (std::uint32_t level = 0; level < tins.size(); ++level) {
        announceLevel(reporter, static_cast<int>(level));
        // Numbers run on from level to level, so that each call starts where the last one ended.
        nextStrip = TIN_ReconstructTStrips(tins[level], nextStrip, reporter);
        if (nextStrip == TIN_NO_TSTRIPS) return false;
        if (level + 1 == tins.size()) break;

        // With level 2 of five empty, levels 2 to 4 are freed and the loop ends as a success. An
        // empty first level is not tested for here.
        if (TIN_NumTris(tins[level + 1]) == 0) {
            dropLevelsFrom(tins, level + 1);
        } else if (!ReconnectTins(tins[level], tins[level + 1], reporter)) {
            // Set only here, so it stays 0 when it was the strips that failed.
            misfit = level + 1;
            return false;
        }
    }
    return true;
}

void reportFailure() {
    std::fputs("Couldn't reconstruct CAT!\n", stderr);
}

}  // namespace
}  // namespace cat

int CATLINK_ReconstructHierarchy(TIN_TinArray* tins, WVRPT_Reporter* reporter) {
    std::uint32_t misfit;
    return cat::reconstructHierarchy(tins, reporter, &misfit);
}

int cat::reconstructHierarchy(TIN_TinArray* tins, WVRPT_Reporter* reporter, std::uint32_t* misfit) {
    WV_ASSERT(tins);
    *misfit = 0;
    const bool linked =
        wv::onRaise([&] { return linkLevels(*tins, reporter, *misfit); }, reportFailure);
    if (!linked) reportFailure();
    return linked;
}
