/*
 * Keeps the list of pipes in step with the kxPipe objects that exist, and ties channels to their
 * pipe. Making or destroying a pipe ends the worker processes before the list changes.
 */
#include "frames/stages.h"
#include "kx/frame.h"
#include "memory/classType.h"

KX_DEFINE_CLASS_TYPE(kxPipe, kxObject)
KX_DEFINE_CLASS_TYPE(kxChannel, kxObject)

kxPipe::kxPipe() : kxObject(getClassType()) {
    kx::retireWorkers();
    kx::frames().pipes.push_back(this);
}

kxPipe::~kxPipe() {
    kx::retireWorkers();
    std::erase(kx::frames().pipes, this);
    // A channel that is held elsewhere can outlive its pipe.
    for (const auto& channel : channels_) channel->pipe_ = nullptr;
}

kxChannel* kxPipe::getChan(int index) const {
    return index >= 0 && index < getNumChans() ? channels_[index].get() : nullptr;
}

kxChannel::kxChannel(kxPipe* pipe) : kxObject(getClassType()), pipe_(pipe) {
    pipe->channels_.emplace_back(this);
}

void kxChannel::getSize(int* outWidth, int* outHeight) const {
    *outWidth = width;
    *outHeight = height;
}
