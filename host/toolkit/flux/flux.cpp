/*
 * Keeps several copies of one block of data, so that a new value can be written while an older one
 * is still read. A writer calls getWritableData, fills the buffer and calls writeComplete, which
 * stamps it with the frame and a rising write number and then tells the readers. getCurData picks
 * among the stamped buffers.
 */
#include "kx/flux.h"

#include <cstring>
#include <new>

#include "kx/frame.h"
#include "memory/classType.h"

KX_DEFINE_CLASS_TYPE(kxFlux, kxObject)

namespace {

constexpr int stagesOfAFrame = 3;

}  // namespace

kxFlux::kxFlux(std::size_t size, int numBuffers)
    : kxObject(getClassType()),
      size_(size),
      buffers_(numBuffers == KxFluxDefaultBuffers ? stagesOfAFrame : std::max(numBuffers, 1)) {
    for (kxFluxMemory& buffer : buffers_) {
        buffer.data = kxCalloc(1, size, kxGetSharedArena());
        if (!buffer.data.get()) throw std::bad_alloc();
    }
}

kxFlux::~kxFlux() {
    // The list is emptied first, so a reader that calls removeReader from sourceDeleted does not
    // disturb this loop.
    for (const auto& reader : std::exchange(readers_, {})) reader->sourceDeleted(this);
}

void kxFlux::initData(const void* data) {
    for (kxFluxMemory& buffer : buffers_) {
        std::memmove(buffer.data.get(), data, size_);
        // Frame 0 lets every buffer be read from the start, whatever the current frame.
        buffer.frame = 0;
        buffer.write = ++writes_;
    }
    taken_ = nullptr;
    tellReaders();
}

void* kxFlux::getWritableData() {
    // Until writeComplete, further calls give the same buffer.
    if (!taken_) {
        taken_ = &*std::min_element(buffers_.begin(), buffers_.end(),
                                    [](const auto& a, const auto& b) { return a.write < b.write; });
        // A write number of 0 hides the buffer from getCurData while it is being filled.
        taken_->write = 0;
    }
    return taken_->data.get();
}

void kxFlux::writeComplete() {
    if (!taken_) return;
    taken_->frame = kxGetFrameCount();
    taken_->write = ++writes_;
    taken_ = nullptr;
    tellReaders();
}

void* kxFlux::getCurData() const {
    const int frame = kxGetFrameCount();
    const kxFluxMemory* newest = nullptr;
    for (const kxFluxMemory& buffer : buffers_) {
        // In frame 5, with writes 7, 8 and 9 stamped for frames 4, 5 and 6, this picks write 8. If
        // no buffer qualifies, the result is null.
        if (buffer.frame <= frame && buffer.write > (newest ? newest->write : 0)) newest = &buffer;
    }
    return newest ? newest->data.get() : nullptr;
}

void kxFlux::addReader(kxFluxReader* reader) {
    const auto isReader = [&](const auto& held) { return held.get() == reader; };
    if (std::none_of(readers_.begin(), readers_.end(), isReader)) readers_.emplace_back(reader);
}

void kxFlux::removeReader(kxFluxReader* reader) {
    for (auto& held : readers_) {
        if (held.get() == reader) held.release();
    }
    std::erase_if(readers_, [](const auto& held) { return !held; });
}

// By index, since a reader may change the list.
void kxFlux::tellReaders() {
    for (int i = 0; i < getNumReaders(); ++i) getReader(i)->sourceWritten(this);
}
