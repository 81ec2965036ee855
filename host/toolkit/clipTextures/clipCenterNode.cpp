/*
 * Keeps the centre of a clip texture under the eye as the scene is traversed.
 * kxuProcessClipCenters must run first, since it gives the nodes the per-pipe object whose centre
 * is moved; until then centerOnEye does nothing. During the application traversal the node's
 * callback turns the eye position into texture coordinates, which are scaled to texels.
 */
#include "kx/clipCenterNode.h"

#include <unordered_set>
#include <vector>

#include "base/saturate.h"
#include "memory/classType.h"

namespace {

// Evaluates the generator's planes at the eye and divides by Q, as for projected textures. Without
// a generator the result is (0, 0). The cast relies on the constructor of kxuTexGenClipCenterNode
// installing this callback.
kxVec2d generatedCoordinates(const kxuClipCenterNode& node, const kxVec3d& eye) {
    const kxTexGen* generator = static_cast<const kxuTexGenClipCenterNode&>(node).getTexGen();
    if (!generator) return {};
    const auto at = [&](KxTexCoord coord) {
        const kxVec4 plane = kxGetTGenPlane(generator, coord);
        return kxVec3d::from(plane).dot(eye) + plane.w;
    };
    return {at(KxTexS) / at(KxTexQ), at(KxTexT) / at(KxTexQ)};
}

void makeKnown(kxuClipCenterNode& node, kxPipe* pipe) {
    kxClipTexture* texture = node.getClipTexture();
    if (!texture) return;
    kxMPClipTexture* mp = kxFindMPClipTexture(pipe, texture);
    if (!mp) {
        mp = new kxMPClipTexture(node.getMPClipTexture());
        if (!mp) return;
        mp->setClipTexture(texture);
        kxAddMPClipTexture(pipe, mp);
    }
    // The first pipe's object becomes the node's master, and later pipes pass that master to the
    // objects they create.
    if (!node.getMPClipTexture()) node.setMPClipTexture(mp->getMaster() ? mp->getMaster() : mp);
}

}  // namespace

KX_DEFINE_CLASS_TYPE(kxuClipCenterNode, kxGroup)

void kxuClipCenterNode::init() {
    kxuTexGenClipCenterNode::getClassType();
}

void kxuClipCenterNode::setClipTexture(kxClipTexture* texture) {
    if (texture == texture_.get()) return;
    // The master belongs to the old texture. Clearing it stops the centring until
    // kxuProcessClipCenters runs again; setting the same texture returns early and keeps it.
    master_ = nullptr;
    texture_.replace(texture);
}

void kxuClipCenterNode::setCallback(Callback callback) {
    callback_ = callback;
    // Without a callback the traversal function is removed too, so centerOnEye need not test for
    // null.
    setTravFuncs(KxTraversalApplication, callback ? centerOnEye : nullptr, nullptr);
}

int kxuClipCenterNode::centerOnEye(kxTraverser* traverser, void*) {
    const auto& node = *static_cast<kxuClipCenterNode*>(traverser->getNode());
    if (!node.master_) return 0;

    kxMatrix view;
    kxMatrix4d toWorld, toNode;
    traverser->getChan()->getOffsetViewMat(view);
    traverser->getMatD(toWorld);
    toNode.invertAff(toWorld);
    // Row 3 of the view matrix is the eye's position in the world; the callback gets it in the
    // node's own space.
    const auto [s, t] = node.callback_(node, toNode.xformPt(kxVec3d::from(view.getRow(3))));

    int sizeS, sizeT;
    node.texture_->getVirtualSize(&sizeS, &sizeT, nullptr);
    // With 4096 texels, s = 0.25 gives 1024, and s = 1.7 is held at 4096.
    node.master_->setCenter(saturate(sizeS * std::clamp(s, 0.0, 1.0)),
                            saturate(sizeT * std::clamp(t, 0.0, 1.0)), 0);
    return 0;
}

KX_DEFINE_CLASS_TYPE(kxuTexGenClipCenterNode, kxuClipCenterNode)

kxuTexGenClipCenterNode::kxuTexGenClipCenterNode() {
    setType(getClassType());
    setCallback(generatedCoordinates);
}

void kxuProcessClipCenters(kxNode* root, kxPipe* pipe) {
    std::unordered_set<const kxNode*> seen;
    std::vector<kxNode*> waiting{root};
    while (!waiting.empty()) {
        kxNode* node = waiting.back();
        waiting.pop_back();
        // A node with one parent is reached once, so only shared nodes need remembering.
        if (node->getNumParents() > 1 && !seen.insert(node).second) continue;
        if (auto* centre = kx::cast<kxuClipCenterNode>(node)) makeKnown(*centre, pipe);
        // Pushed in reverse, so the first child is popped first.
        waiting.insert(waiting.end(), node->children().rbegin(), node->children().rend());
    }
}
