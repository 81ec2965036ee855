/*
 * Visits a graph either as a flat list, when started from the graph object, or depth first along
 * its arcs from any other node. The depth-first walk needs no recursion: each arc followed is
 * marked, chained to the graph for unmarking, and linked to the arc before it. Marks from an
 * earlier walk therefore block a later one until they are cleared.
 */
#include "libfltbhv/lnkTrav.h"

#include <utility>

#include "libfltbhv/lnkScene.h"

namespace lnk {
namespace {

/// Gives the first arc to go on by.
LnkArc* enter(LnkNode* node, LnkVisitFunc visit, void* data) {
    // Covers an arc without a target as well as a deleted node; the walk then turns back.
    if (!isLive(node)) return nullptr;
    visit(node, data);
    for (LnkArc* arc = node->outgoing.first; arc; arc = arc->nextOutgoing) {
        if (!isDeleted(*arc)) visit(arc, data);
    }
    return node->outgoing.first;
}

void markVisited(LnkGraph& graph, LnkArc& arc) {
    arc.flags |= LnkVisited;
    arc.nextVisited = std::exchange(graph.visited, &arc);
}

// `arc` is the next candidate and `trail` the arc that led to the current node. When a node has no
// more arcs, the walk steps back to the trail's predecessor and goes on with the sibling of the
// arc it leaves.
void walkDepthFirst(LnkNode& start, LnkVisitFunc visit, void* data) {
    LnkArc* trail = nullptr;
    LnkArc* arc = enter(&start, visit, data);
    while (arc || trail) {
        if (!arc) {
            arc = std::exchange(trail, trail->reachedBy)->nextOutgoing;
        } else if (arc->flags & (LnkDeleted | LnkVisited)) {
            arc = arc->nextOutgoing;
        } else {
            // Marking comes before entering the target, so a cycle ends when it returns to this
            // arc.
            markVisited(*start.graph, *arc);
            arc->reachedBy = std::exchange(trail, arc);
            arc = enter(arc->target, visit, data);
        }
    }
}

}  // namespace

void unmark(LnkGraph& graph) {
    for (LnkArc* arc = std::exchange(graph.visited, nullptr); arc; arc = arc->nextVisited) {
        arc->flags &= ~LnkVisited;
    }
}

}  // namespace lnk

void LNK_traverse(LnkNode* start, LnkVisitFunc visit, void* data) {
    if (!lnk::isValid(start)) return;
    if (start->type != LnkGraphType) return lnk::walkDepthFirst(*start, visit, data);

    const auto call = [&](LnkHeader& object) { visit(&object, data); };
    lnk::forEachNode(*start->graph, call);
    lnk::forEachArc(*start->graph, call);
}

void LNK_Unmark(kxNode* root) {
    if (LnkGraph* graph = fltGetRootNodeLinkGraph(root)) lnk::unmark(*graph);
}
