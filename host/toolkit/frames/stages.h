// What the parts of a frame need of each other.
#pragma once

#include <vector>

#include "kx/frame.h"

namespace kx {

struct Clock {
    int frame = 0;
    double time = 0;
    float rate = 60;
};

/// What each process knows of the frames.
struct Frames {
    Clock clock;
    std::vector<kxPipe*> pipes;  ///< all that exist, oldest first
    kxPipe* currentPipe = nullptr;
    int cullResult = 0;
};

Frames& frames();

/// Runs one traversal on each channel of the pipe, in this process.
void traverse(kxPipe& pipe, KxTraversal which);

/// Runs the cull or the draw of every pipe side by side, each in a process of its own, which is
/// forked if need be. Returns when all have finished.
void traverseInWorkers(KxTraversal which);

/// Ends those processes, so that the next frame forks them anew. A process that is already forked
/// knows nothing of a pipe, a plug-in or a named slot that comes later.
void retireWorkers();

}  // namespace kx
