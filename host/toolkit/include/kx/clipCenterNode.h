// Groups that keep a clip texture centred on the eye.
#pragma once

#include "kx/clipTexture.h"
#include "kx/texEnv.h"

/// Holds a reference to its texture and to that texture's master. What a setter replaces is
/// released but not freed.
class KX_CLASS kxuClipCenterNode : public kxGroup {
public:
    /// The texture coordinates at which to centre, for an eye in the node's coordinates.
    using Callback = kxVec2d (*)(const kxuClipCenterNode& node, const kxVec3d& eye);

    static kxType* getClassType();
    /// Makes the types of this class and of its texture-generator kind ahead of their first use.
    static void init();

    kxuClipCenterNode() : kxGroup(getClassType()) {}

    kxNode* copyNode() const override { return new kxuClipCenterNode(*this); }

    /// Another texture needs another `kxuProcessClipCenters`.
    void setClipTexture(kxClipTexture* texture);
    kxClipTexture* getClipTexture() const { return texture_.get(); }

    /// Null until `kxuProcessClipCenters` has seen the node.
    void setMPClipTexture(kxMPClipTexture* master) { master_.replace(master); }
    kxMPClipTexture* getMPClipTexture() const { return master_.get(); }

    /// The callback runs as the node's application pre-callback, and the centre is kept within the
    /// texture. With null, as at first, the centre is someone else's to set.
    void setCallback(Callback callback);

private:
    static int centerOnEye(kxTraverser* traverser, void*);

    kx::Ref<kxClipTexture> texture_;
    kx::Ref<kxMPClipTexture> master_;
    Callback callback_ = nullptr;
};

/// Centres on the coordinates that a generator, to which it holds a reference, gives the eye.
class KX_CLASS kxuTexGenClipCenterNode : public kxuClipCenterNode {
public:
    static kxType* getClassType();

    kxuTexGenClipCenterNode();

    kxNode* copyNode() const override { return new kxuTexGenClipCenterNode(*this); }

    void setTexGen(kxTexGen* generator) { generator_.replace(generator); }
    kxTexGen* getTexGen() const { return generator_.get(); }

private:
    kx::Ref<kxTexGen> generator_;
};

/// Makes the texture of every clip-centre node at or below `root` known to `pipe`. Call it for each
/// pipe before frames run: the first gets a texture's master, and the others get slaves.
KX_API void kxuProcessClipCenters(kxNode* root, kxPipe* pipe);

inline void kxuClipCenterNodeClipTexture(kxuClipCenterNode* node, kxClipTexture* texture) {
    node->setClipTexture(texture);
}
inline kxClipTexture* kxuGetClipCenterNodeClipTexture(const kxuClipCenterNode* node) {
    return node->getClipTexture();
}

inline kxuTexGenClipCenterNode* kxuNewTexGenClipCenterNode() {
    return new kxuTexGenClipCenterNode;
}
inline void kxuTexGenClipCenterNodeTexGen(kxuTexGenClipCenterNode* node, kxTexGen* generator) {
    node->setTexGen(generator);
}
