// Data that changes from frame to frame, in several buffers, so that one process can write a frame
// while others still read an earlier one.
#pragma once

#include <cstdint>

#include "kx/object.h"

class kxFlux;

/// As a number of buffers: one for each stage of a frame.
inline constexpr int KxFluxDefaultBuffers = 0x1000000;

/// Which count of buffers to give.
enum KxFluxCount : int { KxFluxBuffersMade = 2 };

/// The one mode. It is kept for its getter: readers always hear of a write.
enum KxFluxMode : int { KxFluxNotifyReaders = 0 };

/// One buffer of a flux.
struct kxFluxMemory {
    kx::Hold data;
    int frame = 0;            ///< in which it was completed
    std::uint64_t write = 0;  ///< the number of that write; 0 while the buffer is not complete
};

/// What a flux needs of an engine that reads it.
class KX_CLASS kxFluxReader : public kxObject {
public:
    virtual void sourceWritten(kxFlux* source) = 0;
    /// `source` is about to be freed.
    virtual void sourceDeleted(kxFlux* source) = 0;

protected:
    using kxObject::kxObject;
};

/// Each buffer starts as zeros and keeps its own contents. The buffers are in the shared arena.
class KX_CLASS kxFlux : public kxObject {
public:
    static kxType* getClassType();

    /// Throws std::bad_alloc when there is no room for the buffers.
    kxFlux(std::size_t size, int numBuffers);
    ~kxFlux() override;

    std::size_t getDataSize() const { return size_; }
    int getNumBuffers(KxFluxCount) const { return static_cast<int>(buffers_.size()); }
    kxFluxMemory* getBuffer(int index) { return &buffers_.at(index); }
    void* getBufferData(int index) const { return buffers_.at(index).data.get(); }

    /// Copies `data` into every buffer, complete for every frame.
    void initData(const void* data);
    /// Takes the oldest buffer. One that was taken but not completed is handed out again.
    void* getWritableData();
    /// Labels the buffer taken with the current frame, and tells the readers.
    void writeComplete();
    /// The newest complete buffer that is not from a later frame than the caller's; or null.
    void* getCurData() const;

    /// The flux holds a reference to a reader, once however often it is added. Removing releases it
    /// without freeing it.
    void addReader(kxFluxReader* reader);
    void removeReader(kxFluxReader* reader);
    int getNumReaders() const { return static_cast<int>(readers_.size()); }
    kxFluxReader* getReader(int index) const { return readers_.at(index).get(); }

    void setMode(KxFluxMode, int value) { notifyMode_ = value; }
    int getMode(KxFluxMode) const { return notifyMode_; }

private:
    void tellReaders();

    std::size_t size_;
    kx::Vector<kxFluxMemory> buffers_;
    kxFluxMemory* taken_ = nullptr;
    std::uint64_t writes_ = 0;
    kx::Vector<kx::Ref<kxFluxReader>> readers_;
    int notifyMode_ = 0;
};

inline kxFlux* kxNewFlux(std::size_t size, int numBuffers, void* arena) {
    return new (arena) kxFlux(size, numBuffers);
}
inline void kxFluxInitData(kxFlux* flux, const void* data) {
    flux->initData(data);
}
inline void kxFluxMode(kxFlux* flux, KxFluxMode mode, int value) {
    flux->setMode(mode, value);
}
