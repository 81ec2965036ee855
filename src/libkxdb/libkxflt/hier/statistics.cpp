/*
 * Tallies a finished tree by node class and prints the tallies beside those of the beads read.
 * Both halves share the global `counts`: the bead converters raise the OpenFlight fields as they
 * go, and countTree raises the fields for node classes. It must therefore run before
 * reportHierarchyStatistics, which only reads. Nothing here sets `counts` back to zero, so a
 * second countTree adds to the first.
 */
#include "libkxflt/hier/statistics.h"

#include "kx/geode.h"
#include "kx/lightSource.h"
#include "kx/notify.h"
#include "kx/selectors.h"
#include "kx/terrain.h"
#include "kx/transforms.h"
#include "libkxflt/geom/statistics.h"

namespace flt {
namespace {

/// Null for a node of no class that is reported. Derived classes come before their bases.
int* counterOf(const kxNode* node) {
    // The first match wins, so a node raises one counter at most: a billboard, which is also a
    // geode, adds to BBoardCount and not to GeodeCount.
    if (kx::cast<kxBillboard>(node)) return &counts.BBoardCount;
    if (kx::cast<kxGeode>(node)) return &counts.GeodeCount;
    if (kx::cast<kxASD>(node)) return &counts.ASDCount;
    if (kx::cast<kxLightSource>(node)) return &counts.LSourceCount;
    if (kx::cast<kxLOD>(node)) return &counts.LODCount;
    if (kx::cast<kxSequence>(node)) return &counts.SeqCount;
    if (kx::cast<kxSwitch>(node)) return &counts.SwitchCount;
    if (kx::cast<kxLayer>(node)) return &counts.LayerCount;
    if (kx::cast<kxDCS>(node)) return &counts.DCSCount;
    if (kx::cast<kxSCS>(node)) return &counts.SCSCount;
    if (kx::cast<kxGroup>(node)) return &counts.GroupCount;
    return nullptr;
}

void reportCount(const char* label, int count) {
    // A count of zero prints no line. Labels are padded to 20 columns and counts right-aligned in
    // 8, so the numbers line up.
    if (count != 0) kxNotify(KxNotifyInfo, KxNotifyMore, "    %-20s%8d", label, count);
}

}  // namespace

void countTree(const kxNode* node) {
    if (int* counter = counterOf(node)) ++*counter;
    if (const auto* geode = kx::cast<kxGeode>(node)) {
        for (const auto& geoSet : geode->geoSets()) countGSet(geoSet.get());
    }
    // Keeps no record of visited nodes: a geode under two groups of one root adds 2 to GeodeCount,
    // and its geosets are counted twice. The recursion ends only if no node is its own descendant.
    for (const kxNode* child : node->children()) countTree(child);
}

void reportHierarchyStatistics() {
    kxNotify(KxNotifyInfo, KxNotifyMore, nullptr);
    kxNotify(KxNotifyInfo, KxNotifyPrint, "  OpenFlight hierarchy:");
    reportCount("DOFs:", counts.FDOFCount);
    reportCount("Groups:", counts.FGroupCount);
    reportCount("LODs:", counts.FLODCount);
    reportCount("Objects:", counts.FObjectCount);
    reportCount("Switches:", counts.FSwitchCount);
    reportCount("CATs:", counts.FCATCount);
    reportCount("Light sources:", counts.FLSourceCount);

    kxNotify(KxNotifyInfo, KxNotifyMore, "  Zelvane hierarchy:");
    reportCount("DCSs:", counts.DCSCount);
    reportCount("Groups:", counts.GroupCount);
    reportCount("LODs:", counts.LODCount);
    reportCount("Layers:", counts.LayerCount);
    reportCount("SCSs:", counts.SCSCount);
    reportCount("Sequences:", counts.SeqCount);
    reportCount("Switches:", counts.SwitchCount);
    reportCount("ASDs:", counts.ASDCount);
    reportCount("Billboards:", counts.BBoardCount);
    reportCount("Geodes:", counts.GeodeCount);
    reportCount("Light sources:", counts.LSourceCount);
    // Unlike the node counts above it, this one is not raised by countTree.
    reportCount("Cleaned:", counts.CleanCount);
}

}  // namespace flt
