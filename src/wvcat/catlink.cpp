#include "wvcat/catlink.h"

#include <cstdio>

#include "wvcat/link/steps.h"
#include "wvessential/wvexception.h"

namespace cat {
namespace {

// Levels take a handful of passes. But where each edge of a long row can only be told from the one
// before, a pass gets a single step further, and the time would grow with the square of the row.
// So a guess cuts in now and then, and levels that even that does not settle are given up.
constexpr int passesBetweenGuesses = 64;
constexpr int maxPasses = 512;

/// Certain inferences come first, then those about hidden ground, and guesses when both fail.
/// Returns false if it gave up while there was still progress.
bool runPasses(CatLinkContext& ctx) {
    for (int pass = 1; ctx.undecidedChildEdges > 0; ++pass) {
        if (pass > maxPasses) return false;
        if (pass % passesBetweenGuesses == 0) GuessSplitVertToParentEdge(ctx);

        ctx.progress = false;
        InferParentChildLinkage(ctx);
        InferSplitVertToParentEdge(ctx);
        InferChildParentLinkage(ctx);
        if (ctx.progress) continue;
        if (!ctx.armed) {
            ctx.armed = true;
            continue;
        }
        HandleAmbiguousCases(ctx);
        if (!ctx.progress) break;
    }
    return true;
}

/// Returns whether every child triangle was accounted for.
bool ReconnectTins(TIN_Tin* parent, TIN_Tin* child, WVRPT_Reporter* reporter) {
    WVRPT_BeginProgressReport(reporter, "Rebuilding CAT structure");
    CatLinkContext ctx(parent, child, reporter);
    bool settled = false;
    const int broken = wv::attempt([&] {
        PopulateLinkContext(ctx);
        LinkEdgesViaTris(ctx);
        settled = runPasses(ctx);
        FindParentTris(ctx);
    });
    ConvertUnknownsToNils(ctx);
    SetTriSplits(ctx);
    FlagClonedTris(ctx);
    return !broken && settled && ctx.unlinkedChildTris == 0;
}

void announceLevel(WVRPT_Reporter* reporter, int level) {
    static char prefix[16];  // the reporter keeps the pointer
    std::snprintf(prefix, sizeof prefix, "LOD %d", level + 1);
    WVRPT_SetPrefix(reporter, prefix);
}

void dropLevelsFrom(TIN_TinArray& tins, std::uint32_t first) {
    while (tins.size() > first) TIN_FreeTin(tins.removeLast());
}

bool linkLevels(TIN_TinArray& tins, WVRPT_Reporter* reporter) {
    int nextStrip = 0;
    for (std::uint32_t level = 0; level < tins.size(); ++level) {
        announceLevel(reporter, static_cast<int>(level));
        nextStrip = TIN_ReconstructTStrips(tins[level], nextStrip, reporter);
        if (nextStrip == TIN_NO_TSTRIPS) return false;
        if (level + 1 == tins.size()) break;

        if (TIN_NumTris(tins[level + 1]) == 0) {
            dropLevelsFrom(tins, level + 1);
        } else if (!ReconnectTins(tins[level], tins[level + 1], reporter)) {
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
    WV_ASSERT(tins);
    const bool linked =
        wv::onRaise([&] { return cat::linkLevels(*tins, reporter); }, cat::reportFailure);
    if (!linked) cat::reportFailure();
    return linked;
}
