/*
 * The virtual and clip sizes sit in the texture itself, while the centre and the LOD values sit in
 * a kxMPClipTexture that belongs to one pipe. The apply functions look up the object of the pipe
 * that is being traversed and write to its `applied` values. With no current pipe, or no object
 * for this texture in it, they do nothing.
 */
#include "kx/clipTexture.h"

#include <bit>

#include "memory/classType.h"

namespace {

// A caller may pass null for each value that it does not want.
template <class T>
void give(const kx::Vec3<T>& values, T* s, T* t, T* r) {
    if (s) *s = values.x;
    if (t) *t = values.y;
    if (r) *r = values.z;
}

template <class T>
void give(const kx::Limit<T>& limit, T* lo, T* hi) {
    if (lo) *lo = limit.lo;
    if (hi) *hi = limit.hi;
}

/// Each pipe's values are in an object of its own, so that culls side by side share no write.
kxMPClipTexture* inCurrentPipe(const kxClipTexture* texture) {
    const kxPipe* pipe = kxGetCurPipe();
    return pipe ? kxFindMPClipTexture(pipe, texture) : nullptr;
}

}  // namespace

KX_DEFINE_CLASS_TYPE(kxClipTexture, kxTexture)

int kxClipTexture::compare(const kxMemory* other) const {
    if (const int order = kxTexture::compare(other)) return order;
    const auto* texture = static_cast<const kxClipTexture*>(other);
    const bool equal = virtualSize_ == texture->virtualSize_ && clipSize_ == texture->clipSize_;
    // The sizes are tested only for equality, so the order of two textures that differ in size
    // comes from kxMemory::compare.
    return equal ? 0 : kxMemory::compare(other);
}

int kxClipTexture::copy(const kxMemory* source) {
    // The base goes first: if it refuses the source, the sizes here stay as they were.
    if (!kxTexture::copy(source)) return 0;
    const auto* texture = static_cast<const kxClipTexture*>(source);
    virtualSize_ = texture->virtualSize_;
    clipSize_ = texture->clipSize_;
    return 1;
}

void kxClipTexture::getVirtualSize(int* s, int* t, int* r) const {
    give(virtualSize_, s, t, r);
}

int kxClipTexture::getNumAllocatedLevels() const {
    // A texture of 1024 by 512 gives bit_width(1024) = 11, one level for each size from 1024 down
    // to 1. The 1 in the list keeps the result at one level or more when both sizes are zero. The
    // r size plays no part.
    const auto side = static_cast<unsigned>(std::max({virtualSize_.x, virtualSize_.y, 1}));
    return static_cast<int>(std::bit_width(side));
}

void kxClipTexture::getCurCenter(int* s, int* t, int* r) const {
    if (const auto* mp = inCurrentPipe(this)) return mp->getCenter(s, t, r);
    // Without an object for the current pipe, the caller still gets the values of a default
    // TexelPosition.
    give(kx::TexelPosition{}, s, t, r);
}

void kxClipTexture::applyCenter(int s, int t, int r) {
    if (auto* mp = inCurrentPipe(this)) mp->applied.center = {s, t, r};
}

void kxClipTexture::applyVirtualParams(int LODOffset, int numEffectiveLevels) {
    if (auto* mp = inCurrentPipe(this)) {
        mp->applied.LODOffset = LODOffset;
        mp->applied.numEffectiveLevels = numEffectiveLevels;
    }
}

void kxClipTexture::applyMinLOD(float level) {
    if (auto* mp = inCurrentPipe(this)) mp->applied.minLOD = level;
}

void kxClipTexture::applyMaxLOD(float level) {
    if (auto* mp = inCurrentPipe(this)) mp->applied.maxLOD = level;
}

KX_DEFINE_CLASS_TYPE(kxMPClipTexture, kxObject)

kxMPClipTexture::kxMPClipTexture(kxMPClipTexture* master)
    : kxObject(getClassType()), master_(master) {}

void kxMPClipTexture::getCenter(int* s, int* t, int* r) const {
    give(shared().center, s, t, r);
}

void kxMPClipTexture::getLODBias(float* s, float* t, float* r) const {
    give(shared().LODBias, s, t, r);
}

void kxMPClipTexture::getLODOffsetLimit(int* lo, int* hi) const {
    give(shared().limits.LODOffset, lo, hi);
}

void kxMPClipTexture::getNumEffectiveLevelsLimit(int* lo, int* hi) const {
    give(shared().limits.numEffectiveLevels, lo, hi);
}

void kxMPClipTexture::getMinLODLimit(float* lo, float* hi) const {
    give(shared().limits.minLOD, lo, hi);
}

void kxMPClipTexture::getMaxLODLimit(float* lo, float* hi) const {
    give(shared().limits.maxLOD, lo, hi);
}

// A linear search by address. The pipe's list keeps ownership of the result, which is null if the
// texture has no entry there.
kxMPClipTexture* kxFindMPClipTexture(const kxPipe* pipe, const kxClipTexture* texture) {
    for (const auto& mp : pipe->mpClipTextures) {
        if (mp->getClipTexture() == texture) return mp.get();
    }
    return nullptr;
}
