// Groups, objects, roads and levels of detail: the beads that only arrange what is below them.
#include <string>
#include <utility>

#include "kx/notify.h"
#include "kx/selectors.h"
#include "libkxflt/common/budget.h"
#include "libkxflt/hier/beads.h"
#include "libkxflt/hier/faceRun.h"
#include "libkxflt/hier/forecast.h"
#include "libkxflt/hier/instances.h"
#include "libkxflt/hier/layouts.h"
#include "libkxflt/hier/lodRanges.h"
#include "libkxflt/hier/statistics.h"

namespace flt {
namespace {

// Shows each child for one frame at `useFrameRate`, for example 1/30 second at a rate of 30, and
// repeats without end. A cycle starts again at the first child, while a swing runs back and forth.
kxSequence* newSequence(bool cycles) {
    kxSequence* sequence = kxNewSeq();
    kxSeqTime(sequence, KxSeqAllFrames, 1.0f / settings.useFrameRate);
    kxSeqInterval(sequence, cycles ? KxSeqCycle : KxSeqSwing, 0, KxSeqLastFrame);
    kxSeqDuration(sequence, 1, KxSeqEndless);
    kxSeqMode(sequence, KxSeqStart);
    return sequence;
}

kxGroup* convGroup(Record record) {
    const int flags = record.get(group::flags);
    // Animation goes before layers: a group with either bit becomes a sequence whatever its layer
    // code. If both bits are set, the forward one wins, because it alone decides the interval
    // mode.
    if (settings.doSequences && (flags & (group::forwardAnimation | group::swingAnimation))) {
        return newSequence(flags & group::forwardAnimation);
    }
    const int wanted = requestedGrouping();
    if (wanted == grouping::allLayers ||
        (wanted == grouping::codedLayers && record.get(group::layerCode) != 0)) {
        kxLayer* layer = kxNewLayer();
        kxLayerMode(layer, KxLayerByOrder);
        return layer;
    }
    return kxNewGroup();
}

// The holder takes the node's place under the parent and for now has only the node, unmoved. The
// copies come from `ResolveReplication` after the walk: a count of 3 leaves the holder with four
// children, the node and three transforms.
void addReplicated(const Bead& bead, kxNode* node) {
    kxGroup* holder = kxNewGroup();
    kxAddChild(holder, node);
    bead.AddChild(holder);
    AddReplication(bead.file->replications, holder, node,
                   Record(bead.ancillary().replicate).get(replicate::count),
                   scaledMatrix(bead.ancillary().matrix, bead.file->unitMultiplier));
}

/// Attaches the node of a bead that holds faces, and converts them.
bool addWithFaces(const Bead& bead, kxGroup* node) {
    bead.name(node);
    bead.AddChild(node);
    // `ConvPolys` reads from the file's cursor, so the cursor has to leave the bead's own record
    // first. It moves on even if the bead opens no level.
    bead.file->cursor = nextRecord(bead.file->cursor);
    if (!bead.opensLevel()) return true;
    bead.nestUnder(node);
    return ConvPolys(bead.file, bead.child(), bead.depth);
}

/// A road path guides vehicles: it is neither seen nor hit. Paths inside paths would have the same
/// nodes masked over and over, so each pays for all that it holds.
void hidePath(kxNode* path) {
    // Measuring walks the whole subtree itself, so it is skipped once the budget is spent. If path
    // A holds B and B holds C, the nodes of C are paid for three times.
    if (expansion.exceeded() || !expansion.charge(Forecast().measure(path).size)) return;
    kxNodeTravMask(path, KxTraversalDraw, 0, KxMaskAllBelow, KxMaskAssign);
    kxNodeTravMask(path, KxTraversalIntersect, 0, KxMaskAllBelow, KxMaskAssign);
}

struct LodInterval {
    float near, far;
    // The file gave the same distance twice, and `far` has already been moved out a little.
    bool wasEmpty;
};

// Multiplies as double and narrows last. With a multiplier of 0.3048, a length of 1000 becomes
// 304.8.
float scaled(double length) {
    return static_cast<float>(length * CurWvFile->unitMultiplier);
}

// The names cross over: a level appears when the viewer comes closer than `switchIn`, which is
// therefore the far end, and goes when he is closer than `switchOut`, the near end. The two are
// compared after scaling, so the tolerance is in units of the scene. Distances of 500 and 500 give
// 500 to 500.01, marked as empty.
template <class Length>
LodInterval readInterval(Record record, const LodLayout<Length>& layout) {
    const float near = scaled(record.get(layout.switchOut));
    const float far = scaled(record.get(layout.switchIn));
    if (!isSameDistance(near, far)) return {near, far, false};

    kxNotify(KxNotifyNotice, KxNotifyCheck, "  zero distance LOD interval %s",
             std::string(record.text(bead::id)).c_str());
    constexpr double shortestInterval = 0.01;
    return {near, static_cast<float>(far + shortestInterval), true};
}

template <class Length>
kxLOD* newLod(Record record, const LodLayout<Length>& layout) {
    const auto [x, y, z] = record.get(layout.center);
    kxLOD* lod = kxNewLOD();
    kxLODCenter(lod, {scaled(x), scaled(y), scaled(z)});
    return lod;
}

// An empty interval stays where it is, as a band 0.01 wide, whereas `convFLOD` moves it out of
// sight.
kxLOD* convLOD(Record record) {
    kxLOD* lod = newLod(record, lod::oldLayout);
    const LodInterval interval = readInterval(record, lod::oldLayout);
    kxLODRange(lod, nearRange, interval.near);
    kxLODRange(lod, farRange, interval.far);
    return lod;
}

kxLOD* convFLOD(Record record) {
    constexpr float outOfSight = 10000000;

    kxLOD* lod = newLod(record, lod::layout);
    const LodInterval interval = readInterval(record, lod::layout);
    // A near range of ten million units keeps the level of an empty interval hidden at any
    // ordinary distance.
    kxLODRange(lod, nearRange, interval.wasEmpty ? outOfSight : interval.near);
    if (!interval.wasEmpty) kxLODRange(lod, farRange, interval.far);

    // The toolkit spreads a transition to both sides of its range; the file's ends at the range.
    const float transition = scaled(record.get(lod::transitionRange) / 2);
    // With a far range of 1000 and a transition of 100 in the file, `transition` is 50. The range
    // moves to 950, and the fade runs from 900 to 1000, ending where the file wants it.
    if (std::abs(transition) > distanceTolerance) {
        kxLODRange(lod, farRange, interval.far - transition);
        kxLODTransition(lod, farRange, transition);
    }
    return lod;
}

// Serves both kinds of level-of-detail record, which differ only in how the node and the callback
// data are made. A bead that opens no level leaves the node without children.
void addLod(const Bead& bead, kxLOD* lod, LODcb* (*newData)(Record, kxSCS*)) {
    ++counts.FLODCount;
    kxSCS* transform = bead.addTransformed(lod);
    bead.name(lod);
    bead.report(lod, callback::lod, [&] { return newData(bead.record, transform); });
    if (!bead.opensLevel()) return;

    // All children of the bead show together, so they make one child of the node.
    kxGroup* level = kxNewGroup();
    kxAddChild(lod, level);
    bead.nestUnder(level);
}

}  // namespace

void ConvertGroup(const Bead& bead) {
    ++counts.FGroupCount;
    kxGroup* node = convGroup(bead.record);
    kxSCS* transform = nullptr;
    // With a replicate record, the matrix is the step from one copy to the next and not a
    // placement of the node. So no transform is made for the node here, and the callback data gets
    // null.
    if (bead.ancillary().matrix && bead.ancillary().replicate) {
        addReplicated(bead, node);
    } else {
        transform = bead.addTransformed(node);
    }
    bead.name(node);
    bead.report(node, callback::group, [&] { return NewGROUPcb(bead.record, transform); });
    bead.nestUnder(node);
}

bool ConvertObject(const Bead& bead) {
    ++counts.FObjectCount;
    kxGroup* node = bead.newHolder();
    // Faces are converted while the flag is set. An object can turn up inside another's level, so
    // its own bit replaces the outer value, and that value is put back afterwards even if the
    // conversion failed.
    const int outerFlat =
        std::exchange(FlatFlag, bead.record.get(object::flags) & object::flatShaded);
    const bool ok = addWithFaces(bead, node);
    // Reported once the faces are in, unlike a group, which is reported before anything is nested
    // under it.
    bead.report(node, callback::object, [&] { return NewOBJcb(bead.record); });
    FlatFlag = outerFlat;
    return ok;
}

void ConvertRoad(const Bead& bead) {
    kxGroup* node = bead.newHolder();
    if (!bead.record.text(bead::id).empty()) bead.name(node);
    bead.AddChild(node);
    bead.nestUnder(node);
}

bool ConvertRoadPath(const Bead& bead) {
    kxGroup* node = bead.newHolder();
    const bool ok = addWithFaces(bead, node);
    // The masks reach only the nodes that exist by now, so this has to follow the conversion of
    // the faces.
    hidePath(node);
    bead.report(node, callback::roadPath, [] { return nullptr; });
    return ok;
}

void ConvertLOD(const Bead& bead) {
    addLod(bead, convLOD(bead.record), NewLODcb);
}

void ConvertLODFLOAT(const Bead& bead) {
    addLod(bead, convFLOD(bead.record), NewLODFLOATcb);
}

}  // namespace flt
