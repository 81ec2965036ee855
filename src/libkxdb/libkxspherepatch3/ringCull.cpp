// What the cull and draw processes do with a frame's rings.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "kx/clipLevels.h"
#include "kx/notify.h"
#include "libkxspherepatch3/clipringsnode.h"

namespace spherepatch {
namespace {

using ClipTextureState = ClipRingsNode::ClipTextureState;
using FluxData = ClipRingsNode::FluxData;
using Levels = ClipRingsNode::Levels;
using RingPreCullParams = ClipRingsNode::RingPreCullParams;

/// Whether a ring leaves out what the ring before it has applied already.
bool areCallbacksSmart() {
    // The environment is read once per process, at the first ring. A variable that is set but
    // empty counts as on; "0" is off, and so is a word such as "yes", which `atoi` turns into 0.
    static const bool areSmart = [] {
        const char* text = std::getenv("_SPHEREPATCH_SMART_CULLBACKS");
        return text && (!*text || std::atoi(text) != 0);
    }();
    return areSmart;
}

// Null after a warning when the pipe does not know the texture. `refresh` then finds its pointer
// still null and asks again at the next frame.
kxMPClipTexture* findInPipe(const kxPipe* pipe, const kxClipTexture* cliptex) {
    nodeCheck(cliptex, "data->cliptex != NULL");
    kxMPClipTexture* found = kxFindMPClipTexture(pipe, cliptex);
    if (found) {
        kxNotify(KxNotifyDebug, KxNotifyPrint, "CULL(%d): mpcliptex for %s = 0x%p", getpid(),
                 cliptex->getName(), static_cast<const void*>(found));
    } else {
        kxNotify(KxNotifyWarning, KxNotifyInternal,
                 "CULL(%d): can't find MPClipTexture for ClipTexture 0x%p(%s) -- was "
                 "kxuProcessClipCenters() not called?\n",
                 getpid(), static_cast<const void*>(cliptex), cliptex->getName());
    }
    return found;
}

// Brings this process's state up to date once per frame, before any ring is culled: `chooseLevels`
// and `applyLevels` rely on what is stored here. Without a texture in the pipe it leaves the rest
// of the state as it was.
void refresh(ClipTextureState& state, const kxPipe* pipe) {
    if (!state.mpcliptex) state.mpcliptex = findInPipe(pipe, state.cliptex);
    if (!state.mpcliptex) return;
    state.invalidBorder = state.mpcliptex->getInvalidBorder();
    state.minLODLoaded = state.cliptex->getMinDTRLOD();
    // Levels count from 0, so with 16 allocated the coarsest is 15.
    state.maxLODLoaded = static_cast<float>(state.cliptex->getNumAllocatedLevels() - 1);
    // These names are references, so the calls below write straight into `state.limits`.
    auto& [offset, effective, minLOD, maxLOD] = state.limits;
    state.mpcliptex->getLODOffsetLimit(&offset.lo, &offset.hi);
    state.mpcliptex->getNumEffectiveLevelsLimit(&effective.lo, &effective.hi);
    state.mpcliptex->getMinLODLimit(&minLOD.lo, &minLOD.hi);
    state.mpcliptex->getMaxLODLimit(&maxLOD.lo, &maxLOD.hi);
    // Makes the first ring of the frame apply all its values, whatever the previous frame left in
    // effect.
    state.lastApplied.reset();
}

// The two distances come from the ring and the rest from the frame and the state, so rings of one
// frame can get different levels. The results come back through the last four pointers.
Levels chooseLevels(const ClipTextureState& state, const RingPreCullParams& ring) {
    const FluxData& frame = *ring.parentFluxData;
    Levels levels;
    kxuCalcVirtualClipTexParams(
        state.nLevels, state.clipSize, state.invalidBorder, frame.minLODTexPix, state.minLODLoaded,
        state.maxLODLoaded, ring.bboxMinDist, ring.bboxMaxDist, frame.tradeoff, &state.limits,
        &levels.LODOffset, &levels.effectiveLevels, &levels.minLOD, &levels.maxLOD);
    return levels;
}

void describe(const ClipTextureState& state, const RingPreCullParams& ring, const Levels& levels) {
    const FluxData& frame = *ring.parentFluxData;
    // What the rings of a frame have in common is printed with the first ring only.
    if (ring.childIndex == 0) {
        kxNotify(KxNotifyNotice, KxNotifyMore, "%s", "");
        kxNotify(KxNotifyNotice, KxNotifyPrint,
                 "Constant params: name=%s nLevels=%d clipSize=%d invalidBorder=%d",
                 state.cliptex->getName(), state.nLevels, state.clipSize, state.invalidBorder);
        kxNotify(KxNotifyNotice, KxNotifyMore,
                 "Global params: minLODTexPix=%f minLODLoaded=%f maxLODLoaded=%f",
                 frame.minLODTexPix, state.minLODLoaded, state.maxLODLoaded);
    }
    kxNotify(KxNotifyNotice, KxNotifyMore,
             "Ring %d (was %d) params: bboxMinDist=%f bboxMaxDist=%f tradeoff=%f", ring.childIndex,
             ring.ring, ring.bboxMinDist, ring.bboxMaxDist, frame.tradeoff);
    const auto& [offset, effective, minLOD, maxLOD] = state.limits;
    kxNotify(
        KxNotifyNotice, KxNotifyMore,
        "        limits: LODOffset=%d..%d effectiveLevels=%d..%d minLOD=%f..%f maxLOD=%f..%f\n",
        offset.lo, offset.hi, effective.lo, effective.hi, minLOD.lo, minLOD.hi, maxLOD.lo,
        maxLOD.hi);
    kxNotify(KxNotifyNotice, KxNotifyMore,
             "       results: LODOffset=%d effectiveLevels=%d minLOD=%f maxLOD=%f",
             levels.LODOffset, levels.effectiveLevels, levels.minLOD, levels.maxLOD);
}

// Applies only what differs from the ring before. The offset and the number of levels go through
// one call, so a change in either applies both. If two rings differ in `minLOD` alone, the second
// makes just the `applyMinLOD` call. This relies on the rings taking effect in the order in which
// they are culled.
void applyLevels(ClipTextureState& state, const Levels& levels) {
    const auto& last = state.lastApplied;
    if (!last || last->LODOffset != levels.LODOffset ||
        last->effectiveLevels != levels.effectiveLevels) {
        state.cliptex->applyVirtualParams(levels.LODOffset, levels.effectiveLevels);
    }
    if (!last || last->minLOD != levels.minLOD) state.cliptex->applyMinLOD(levels.minLOD);
    if (!last || last->maxLOD != levels.maxLOD) state.cliptex->applyMaxLOD(levels.maxLOD);
    // When the setting is off, `lastApplied` stays empty after `refresh`, and each ring applies
    // everything.
    if (areCallbacksSmart()) state.lastApplied = levels;
}

/// The levels in effect repeat with a period of one texel of the coarsest. This takes as many whole
/// periods off a centre as leave half a period below it, so that nothing drawn becomes negative.
int snapped(int center, const Levels& levels) {
    // With an offset of 0 and 4 levels the coarsest is 3, the period 8 and the half 4. A centre of
    // 103 becomes 4 + (99 & 7) = 7, which is 12 periods less. The sum is taken in 64 bits so that
    // it cannot overflow.
    const auto coarsest = std::int64_t{levels.LODOffset} + levels.effectiveLevels - 1;
    // The clamp keeps the shift defined. At 32 the period exceeds the range of an int, and each
    // centre comes out unchanged.
    const auto period = std::int64_t{1} << std::clamp<std::int64_t>(coarsest, 0, 32);
    const auto half = period / 2;
    // A centre below the half must stay as it is: 2 would give 4 + (-2 & 7) = 10, a move up, and
    // the minimum keeps 2. The result is never above `center`, so it fits an int.
    return static_cast<int>(
        std::min<std::int64_t>(center, half + ((center - half) & (period - 1))));
}

/// Returns what must be added to texture coordinates to go with the centre applied. Small
/// coordinates are the point: a float near 1 cannot tell the texels of a large texture apart.
kxVec2d applyCenter(const ClipTextureState& state, const Levels& levels, bool snap) {
    // Centre and coordinates must move by the same amount, or the texture would slide over the
    // ground. For a size of 1024, a centre of 103 snapped to 7 gives a shift of -96 / 1024 =
    // -0.09375. Without `snap` the shift is zero.
    int s, t, r;
    state.cliptex->getCurCenter(&s, &t, &r);
    const int snappedS = snap ? snapped(s, levels) : s;
    const int snappedT = snap ? snapped(t, levels) : t;
    state.cliptex->applyCenter(snappedS, snappedT, r);
    const double size = state.vSize;
    return {(snappedS - s) / size, (snappedT - t) / size};
}

// Fills the ring's float coordinates from the frame's doubles. Each value is computed afresh from
// the exact one, so shifts do not add up over frames, and a vertex that the indices name twice
// just gets the same value again.
void writeTexCoords(kxNode* node, const FluxData& frame, kxVec2d shift) {
    const kxGeode* geode =
        nodeCheck.exists(kx::cast<kxGeode>(node), "geode->isOfType(kxGeode::getClassType())");
    const kxGeoSet* geoset = geode->getGSet(0);
    void* list;
    std::uint16_t* indices;
    geoset->getAttrLists(KxAttrTexCoords, &list, &indices);
    auto* texCoords = static_cast<kxVec2*>(list);
    for (const std::uint16_t vertex : std::span(indices, geoset->getNumVerts())) {
        // One index serves both arrays, so they must number their vertices alike. The shift is
        // added in double and the sum rounded afterwards; rounding first would lose the digits
        // that the shift is meant to save.
        const kxVec2d& exact = frame.sharedTexCoordsD[vertex];
        texCoords[vertex] = {static_cast<float>(exact.x + shift.x),
                             static_cast<float>(exact.y + shift.y)};
    }
}

// Works on the state that `preCull` refreshed in this same process, so that must have run first. A
// frame label that does not match brings a warning only, and the ring is still culled with the
// data at hand.
void cullRing(kxNode* geode, const RingPreCullParams* ring) {
    nodeCheck(ring, "ringPreCullParams != NULL");
    const FluxData& frame = *nodeCheck.exists(ring->parentFluxData, "parentFluxData != NULL");
    const ClipRingsNode& node = *nodeCheck.exists(frame.clipRingsNode, "clipRingsNode != NULL");
    ClipTextureState& state = *node.perProcess().ofThisProcess();
    if (frame.frameLabel != kxGetFrameCount()) {
        kxNotify(KxNotifyWarning, KxNotifyPrint, "CULL frame %d using APP frame %d's flux data\n",
                 kxGetFrameCount(), frame.frameLabel);
    }

    // Stays zero when the pipe has no such texture or the texture is not virtual. The coordinates
    // are written all the same, as the exact values rounded to float.
    kxVec2d shift{};
    if (state.mpcliptex && state.cliptex->isVirtual()) {
        const Levels levels = chooseLevels(state, *ring);
        if (frame.debug) describe(state, *ring, levels);
        applyLevels(state, levels);
        shift = applyCenter(state, levels, !frame.noPrecisionHack);
    }
    writeTexCoords(geode, frame, shift);
}

/// `data` is null until the node has completed a frame.
int checkDrawnFrame(const void* data, const char* callback, const char* verb) {
    if (!data) return 0;
    const auto& frame = *static_cast<const FluxData*>(data);
    const char* name = frame.clipRingsNode->texture()->getName();
    // A mismatch is reported at all times, a match only when the frame asks for debugging.
    if (frame.frameLabel != kxGetFrameCount()) {
        kxNotify(KxNotifyWarning, KxNotifyPrint,
                 "%s %s: frame %d: %s flux data labeled with frame %d", name, callback,
                 kxGetFrameCount(), verb, frame.frameLabel);
    } else if (frame.debug) {
        kxNotify(KxNotifyNotice, KxNotifyPrint, "%s %s frame %d okay\n", name, callback,
                 frame.frameLabel);
    }
    return 0;
}

}  // namespace

// With no clip texture there is nothing to refresh. `attempt` keeps a fatal error from passing
// through the traversal that called this, and the result is 0 either way.
int ClipRingsNode::preCull(kxTraverser* trav, void* data) {
    const auto& node = *static_cast<ClipRingsNode*>(data);
    if (!node.getClipTexture()) return 0;
    attempt([&] { refresh(*node.perProcess().ofThisProcess(), trav->getChan()->getPipe()); });
    return 0;
}

// `data` belongs to one ring, and the traverser's current node must be that ring's geode. If a
// check fails, the steps after it are skipped for this ring, and the other rings still get their
// own calls.
int ClipRingsNode::ringPreCull(kxTraverser* trav, void* data) {
    attempt([&] { cullRing(trav->getNode(), static_cast<RingPreCullParams*>(data)); });
    return 0;
}

// Here and in `postDraw`, `data` is the frame's `FluxData`, not the node as in `preCull`.
int ClipRingsNode::preDraw(kxTraverser*, void* data) {
    return checkDrawnFrame(data, "preDraw", "using");
}

int ClipRingsNode::postDraw(kxTraverser*, void* data) {
    return checkDrawnFrame(data, "postDraw", "used");
}

}  // namespace spherepatch
