// Walks over a link graph.
#pragma once

#include "base/export.h"
#include "libfltbhv/lnkModel.h"

/// Must not remove anything from the graph.
using LnkVisitFunc = void (*)(LnkHeader* object, void* data);

/// From the graph object: it, every node, then every arc, whatever their flags.
///
/// From any other node, depth first and passing over what is deleted: the node, each of its
/// outgoing arcs, then the same from the target of each arc that is not yet marked visited. So a
/// node is met once for each arc that leads to it, and the marks stay until `LNK_Unmark`.
KX_API void LNK_traverse(LnkNode* start, LnkVisitFunc visit, void* data);

KX_API void LNK_Unmark(kxNode* root);

namespace lnk {

/// Takes time for the marked arcs only, however large the graph.
void unmark(LnkGraph& graph);

/// In chain order. `visit` may remove the object that it is given.
template <class Visit>
void forEachNode(LnkGraph& graph, Visit visit) {
    for (LnkNode *node = &graph, *next; node; node = next) {
        next = node->next;
        visit(*node);
    }
}

template <class Visit>
void forEachArc(LnkGraph& graph, Visit visit) {
    forEachNode(graph, [&](LnkNode& node) {
        for (LnkArc *arc = node.outgoing.first, *next; arc; arc = next) {
            next = arc->nextOutgoing;
            visit(*arc);
        }
    });
}

}  // namespace lnk
