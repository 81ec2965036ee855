// Groups that choose among their children, or order them. They keep their settings for whoever
// draws; the traversals of this host visit every child.
#pragma once

#include "kx/node.h"

/// Child i shows from range i up to range i + 1, measured from the centre.
class KX_CLASS kxLOD : public kxGroup {
public:
    static kxType* getClassType();

    kxLOD() : kxGroup(getClassType()) {}

    kxNode* copyNode() const override { return new kxLOD(*this); }

    void setCenter(const kxVec3& center) { center_ = center; }
    const kxVec3& getCenter() const { return center_; }

    /// A range that was never set is 0.
    void setRange(int index, float range);
    float getRange(int index) const;
    int getNumRanges() const { return static_cast<int>(ranges_.size()); }

    /// The distance over which the change at a range is spread; 1 if it was never set.
    void setTransition(int index, float distance);
    float getTransition(int index) const;
    int getNumTransitions() const { return static_cast<int>(transitions_.size()); }

private:
    kxVec3 center_{};
    kx::Vector<float> ranges_;
    kx::Vector<float> transitions_;
};

/// The value of a switch that shows all of its children.
inline constexpr float KxSwitchAll = -1;

/// Shows the child whose index is its value.
class KX_CLASS kxSwitch : public kxGroup {
public:
    static kxType* getClassType();

    kxSwitch() : kxGroup(getClassType()) {}

    kxNode* copyNode() const override { return new kxSwitch(*this); }

    float value = KxSwitchAll;
};

enum KxSeqInterval : int { KxSeqCycle = 0, KxSeqSwing = 1 };
enum KxSeqMode : int { KxSeqStop = 0, KxSeqStart = 1 };
inline constexpr int KxSeqAllFrames = -1;
inline constexpr int KxSeqLastFrame = -1;
inline constexpr int KxSeqEndless = -1;

/// Shows its children, its frames, one after the other.
class KX_CLASS kxSequence : public kxGroup {
public:
    static kxType* getClassType();

    kxSequence() : kxGroup(getClassType()) {}

    kxNode* copyNode() const override { return new kxSequence(*this); }

    /// How many seconds a frame shows. `frame` may be KxSeqAllFrames.
    void setTime(int frame, double seconds);
    double getTime(int frame) const { return times_.get(frame, times_.get(KxSeqAllFrames)); }

    int interval = KxSeqCycle;
    int firstFrame = 0;
    int lastFrame = KxSeqLastFrame;
    float speed = 1;
    int repetitions = KxSeqEndless;
    int mode = KxSeqStop;

private:
    kx::Table<double> times_;
};

/// How coplanar children are kept apart.
enum KxLayerMode : int { KxLayerByOffset = 4, KxLayerByOrder = 5 };

/// Its first child is a base; each later one lies on those before it.
class KX_CLASS kxLayer : public kxGroup {
public:
    static kxType* getClassType();

    kxLayer() : kxGroup(getClassType()) {}

    kxNode* copyNode() const override { return new kxLayer(*this); }

    int mode = KxLayerByOffset;
};

inline kxLOD* kxNewLOD() {
    return new kxLOD;
}
inline void kxLODCenter(kxLOD* lod, const kxVec3& center) {
    lod->setCenter(center);
}
inline void kxGetLODCenter(const kxLOD* lod, kxVec3& center) {
    center = lod->getCenter();
}
inline void kxLODRange(kxLOD* lod, int index, float range) {
    lod->setRange(index, range);
}
inline float kxGetLODRange(const kxLOD* lod, int index) {
    return lod->getRange(index);
}
inline void kxLODTransition(kxLOD* lod, int index, float distance) {
    lod->setTransition(index, distance);
}
inline float kxGetLODTransition(const kxLOD* lod, int index) {
    return lod->getTransition(index);
}
inline int kxGetLODNumTransitions(const kxLOD* lod) {
    return lod->getNumTransitions();
}

inline kxType* kxGetSwitchClassType() {
    return kxSwitch::getClassType();
}
inline kxSwitch* kxNewSwitch() {
    return new kxSwitch;
}
inline void kxSwitchVal(kxSwitch* node, float value) {
    node->value = value;
}

inline kxSequence* kxNewSeq() {
    return new kxSequence;
}
inline void kxSeqTime(kxSequence* sequence, int frame, double seconds) {
    sequence->setTime(frame, seconds);
}
inline void kxSeqInterval(kxSequence* sequence, int interval, int firstFrame, int lastFrame) {
    sequence->interval = interval;
    sequence->firstFrame = firstFrame;
    sequence->lastFrame = lastFrame;
}
inline void kxSeqDuration(kxSequence* sequence, float speed, int repetitions) {
    sequence->speed = speed;
    sequence->repetitions = repetitions;
}
inline void kxSeqMode(kxSequence* sequence, int mode) {
    sequence->mode = mode;
}

inline kxLayer* kxNewLayer() {
    return new kxLayer;
}
inline void kxLayerMode(kxLayer* layer, int mode) {
    layer->mode = mode;
}
