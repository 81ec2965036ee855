/*
 * Walks the scene of each channel of a pipe, depth first, and calls the nodes' callbacks for one
 * traversal.
 */
#include "frames/stages.h"

namespace kx {
namespace {

void visit(kxNode& node, const kxMatrix4d& above, kxChannel* channel, KxTraversal which) {
    // An empty mask skips the node's callbacks and everything below it.
    if (node.getTravMask(which) == 0) return;
    kxTraverser traverser(channel, &node, above);
    kxNodeTravFunc pre;
    kxNodeTravFunc post;
    node.getTravFuncs(which, &pre, &post);

    // A nonzero result from the first callback skips the children, but the second callback still
    // runs.
    if (!pre || pre(&traverser, node.getTravData(which)) == 0) {
        // The callback may just have moved the node, and those below may change its children.
        auto own = node.transform();
        const kxMatrix4d& toWorld = own ? (*own = *own * above) : above;
        for (std::size_t i = 0; i < node.children().size(); ++i) {
            visit(*node.children()[i], toWorld, channel, which);
        }
    }
    if (post) post(&traverser, node.getTravData(which));
}

}  // namespace

void traverse(kxPipe& pipe, KxTraversal which) {
    // Restored at the end, so a traversal started within another leaves the outer pipe current.
    kxPipe* const outer = std::exchange(frames().currentPipe, &pipe);
    for (int i = 0; i < pipe.getNumChans(); ++i) {
        kxChannel* channel = pipe.getChan(i);
        if (kxNode* scene = channel->getScene()) visit(*scene, {}, channel, which);
    }
    frames().currentPipe = outer;
}

}  // namespace kx
