// Frames, and the pipes and channels that they run on.
//
// A frame runs the application traversal of every channel, then the culls, then the draws. After
// kxMultiprocess each pipe has a cull and a draw process, forked at the next frame (and again when
// a pipe or a plug-in has come since), and the stages go in lock step.
#pragma once

#include "kx/frustum.h"
#include "kx/node.h"

class kxChannel;
class kxMPClipTexture;

/// A display, with its channels. Every pipe that exists takes part in each frame. It holds a
/// reference to its channels and to its multi-pipe clip textures.
class KX_CLASS kxPipe : public kxObject {
public:
    static kxType* getClassType();

    kxPipe();
    ~kxPipe() override;

    int getNumChans() const { return static_cast<int>(channels_.size()); }
    kxChannel* getChan(int index) const;

    /// The channel, by its index, in whose draw the pipe's textures are brought up to date.
    int incrementalStateChanNum = 0;

    kx::Vector<kx::Ref<kxMPClipTexture>> mpClipTextures;

private:
    friend class kxChannel;

    kx::Vector<kx::Ref<kxChannel>> channels_;
};

enum KxChanLODAttr : int { KxChanLODScale = 2 };

/// One view of a scene. It holds a reference to the scene.
class KX_CLASS kxChannel : public kxObject {
public:
    static kxType* getClassType();

    /// The channel belongs to `pipe` from now on.
    explicit kxChannel(kxPipe* pipe);

    /// Null once the pipe is gone.
    kxPipe* getPipe() const { return pipe_; }

    /// Releases the scene before without freeing it.
    void setScene(kxNode* scene) { scene_.replace(scene); }
    kxNode* getScene() const { return scene_.get(); }

    /// From the eye's coordinates to the scene's: row 3 is where the eye is.
    void setViewMat(const kxMatrix& view) { view_ = view; }
    void getOffsetViewMat(kxMatrix& view) const { view = view_; }

    void getBaseFrust(kxFrustum* frustum) const { frustum->settings = perspective; }
    /// In pixels.
    void getSize(int* outWidth, int* outHeight) const;

    kx::FrustumSettings perspective;
    int width = 1024;
    int height = 1024;
    float lodScale = 1;
    float stress = 1;

private:
    friend class kxPipe;

    kxPipe* pipe_;
    kx::Ref<kxNode> scene_;
    kxMatrix view_;
};

/// What a callback may ask about the traversal that calls it.
class kxTraverser {
public:
    kxTraverser(kxChannel* channel, kxNode* node, const kxMatrix4d& toWorld)
        : channel_(channel), node_(node), toWorld_(toWorld) {}

    kxChannel* getChan() const { return channel_; }
    kxNode* getNode() const { return node_; }
    /// The product of the transforms above the node.
    void getMatD(kxMatrix4d& toWorld) const { toWorld = toWorld_; }

private:
    kxChannel* channel_;
    kxNode* node_;
    const kxMatrix4d& toWorld_;
};

/// Advances the clock and runs one frame. Returns its number.
KX_API int kxFrame();

/// Frames count from 1; before the first this is 0.
KX_API int kxGetFrameCount();

/// Seconds on a simulated clock, to which each frame adds 1.0 / rate.
KX_API double kxGetFrameTimeStamp();

/// 60 at first. A rate that is not above 0 is ignored.
KX_API void kxFrameRate(float rate);
KX_API float kxGetFrameRate();

/// The pipe whose channel this process is traversing, or null.
KX_API kxPipe* kxGetCurPipe();

enum KxCullResult : int { KxCullAllInside = 7 };

/// A cull callback's verdict on its node. The last one given in this process is kept.
KX_API void kxCullResult(int result);
KX_API int kxGetCullResult();

inline kxNode* kxGetTravNode(const kxTraverser* traverser) {
    return traverser->getNode();
}
inline int kxGetPipeNumChans(const kxPipe* pipe) {
    return pipe->getNumChans();
}
inline kxChannel* kxGetPipeChan(const kxPipe* pipe, int index) {
    return pipe->getChan(index);
}
inline void kxPipeIncrementalStateChanNum(kxPipe* pipe, int index) {
    pipe->incrementalStateChanNum = index;
}
inline kxPipe* kxGetChanPipe(const kxChannel* channel) {
    return channel->getPipe();
}
inline float kxGetChanLODAttr(const kxChannel* channel, KxChanLODAttr) {
    return channel->lodScale;
}
inline float kxGetChanStress(const kxChannel* channel) {
    return channel->stress;
}
