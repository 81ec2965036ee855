#include "kx/frame.h"

#include "frames/stages.h"

// Never destroyed: a static may still hold a pipe while the process exits.
kx::Frames& kx::frames() {
    static Frames& state = *new Frames;
    return state;
}

namespace {

// By index, since a callback may make a pipe.
void traverseAllPipes(KxTraversal which) {
    const auto& pipes = kx::frames().pipes;
    for (std::size_t i = 0; i < pipes.size(); ++i) kx::traverse(*pipes[i], which);
}

}  // namespace

int kxFrame() {
    kx::Clock& clock = kx::frames().clock;
    ++clock.frame;
    clock.time += 1.0 / clock.rate;

    traverseAllPipes(KxTraversalApplication);
    const auto runStage = kxGetSharedArena() ? kx::traverseInWorkers : traverseAllPipes;
    runStage(KxTraversalCull);
    runStage(KxTraversalDraw);
    return clock.frame;
}

int kxGetFrameCount() {
    return kx::frames().clock.frame;
}

double kxGetFrameTimeStamp() {
    return kx::frames().clock.time;
}

void kxFrameRate(float rate) {
    if (rate > 0) kx::frames().clock.rate = rate;
}

float kxGetFrameRate() {
    return kx::frames().clock.rate;
}

kxPipe* kxGetCurPipe() {
    return kx::frames().currentPipe;
}

void kxCullResult(int result) {
    kx::frames().cullResult = result;
}

int kxGetCullResult() {
    return kx::frames().cullResult;
}
