// Clip textures: textures too large to load whole, of which each level keeps only a square around
// a centre. Level 0 is the finest, and a centre is in its texels.
#pragma once

#include "kx/frame.h"
#include "kx/texture.h"

/// The most levels that can be in effect at a time.
inline constexpr int KxMaxEffectiveLevels = 16;

/// What a level-of-detail bias reads as until it is set.
inline constexpr float KxLODBiasUnset = 32767;

namespace kx {

template <class T>
struct Limit {
    T lo, hi;

    /// Where the two contradict each other, `lo` holds.
    T clamp(T value) const { return std::max(lo, std::min(value, hi)); }
};

using TexelPosition = Vec3<int>;

/// What the cull of one pipe last applied to a clip texture.
struct AppliedClipParams {
    TexelPosition center{};
    int LODOffset = 0;
    int numEffectiveLevels = 0;
    float minLOD = 0;
    float maxLOD = 0;

    bool operator==(const AppliedClipParams&) const = default;
};

}  // namespace kx

/// The application's bounds on what may be applied to a clip texture.
struct kxVirtualClipTexLimits {
    kx::Limit<int> LODOffset{0, 31};
    kx::Limit<int> numEffectiveLevels{1, KxMaxEffectiveLevels};
    kx::Limit<float> minLOD{0, 31};
    kx::Limit<float> maxLOD{0, 31};
};

/// Its centre, and all that is applied to it, belong to the kxMPClipTexture that stands for it in
/// the pipe being traversed. Where there is none the centre is 0 and applying does nothing.
class KX_CLASS kxClipTexture : public kxTexture {
public:
    static kxType* getClassType();

    kxClipTexture() { setType(getClassType()); }

    int compare(const kxMemory* other) const override;
    int copy(const kxMemory* source) override;

    /// The size of level 0. Any result may be left out with null.
    void setVirtualSize(int s, int t, int r) { virtualSize_ = {s, t, r}; }
    void getVirtualSize(int* s, int* t, int* r) const;
    /// The side of the square that each level keeps.
    void setClipSize(int size) { clipSize_ = size; }
    int getClipSize() const { return clipSize_; }

    /// Down to the level of one texel.
    int getNumAllocatedLevels() const;
    /// Whether it has more levels than can be in effect at a time.
    bool isVirtual() const { return getNumAllocatedLevels() > KxMaxEffectiveLevels; }
    /// The finest level that paging keeps up with; 0 at first.
    void setMinDTRLOD(float level) { minDTRLOD_ = level; }
    float getMinDTRLOD() const { return minDTRLOD_; }

    void getCurCenter(int* s, int* t, int* r) const;

    /// These hold for what is drawn next. Applying a centre does not change the current one.
    void applyCenter(int s, int t, int r);
    void applyVirtualParams(int LODOffset, int numEffectiveLevels);
    void applyMinLOD(float level);
    void applyMaxLOD(float level);

private:
    kx::Vec3<int> virtualSize_{1, 1, 1};
    int clipSize_ = 1;
    float minDTRLOD_ = 0;
};

/// A clip texture as one pipe uses it. A master holds a reference to the texture. A slave holds one
/// to its master and shares with it everything but the applied values, for setting as for getting.
/// Any result may be left out with null.
class KX_CLASS kxMPClipTexture : public kxObject {
public:
    static kxType* getClassType();

    /// Without `master`, or with null, it is a master.
    explicit kxMPClipTexture(kxMPClipTexture* master = nullptr);

    kxMPClipTexture* getMaster() const { return master_.get(); }

    /// Releases the texture before without freeing it.
    void setClipTexture(kxClipTexture* texture) { shared().texture.replace(texture); }
    kxClipTexture* getClipTexture() const { return shared().texture.get(); }

    void setCenter(int s, int t, int r) { shared().center = {s, t, r}; }
    void getCenter(int* s, int* t, int* r) const;

    /// How many texels at the rim of each level's square are not to be drawn from.
    void setInvalidBorder(int texels) { shared().invalidBorder = texels; }
    int getInvalidBorder() const { return shared().invalidBorder; }

    void setLODBias(float s, float t, float r) { shared().LODBias = {s, t, r}; }
    void getLODBias(float* s, float* t, float* r) const;

    void setLimits(const kxVirtualClipTexLimits& limits) { shared().limits = limits; }
    void getLODOffsetLimit(int* lo, int* hi) const;
    void getNumEffectiveLevelsLimit(int* lo, int* hi) const;
    void getMinLODLimit(float* lo, float* hi) const;
    void getMaxLODLimit(float* lo, float* hi) const;

    /// The time in each frame for paging: seconds or, while those are negative, a share.
    void setTexLoadTime(float seconds) { shared().texLoadTime = seconds; }
    float getTexLoadTime() const { return shared().texLoadTime; }
    void setTexLoadTimeFrac(float share) { shared().texLoadTimeFrac = share; }
    float getTexLoadTimeFrac() const { return shared().texLoadTimeFrac; }

    kx::AppliedClipParams applied;

private:
    struct Settings {
        kx::Ref<kxClipTexture> texture;
        kx::TexelPosition center{};
        int invalidBorder = 16;
        kxVec3 LODBias{KxLODBiasUnset, KxLODBiasUnset, KxLODBiasUnset};
        kxVirtualClipTexLimits limits;
        float texLoadTime = 0;
        float texLoadTimeFrac = 1;
    };

    Settings& shared() { return master_ ? master_->shared() : settings_; }
    const Settings& shared() const { return master_ ? master_->shared() : settings_; }

    kx::Ref<kxMPClipTexture> master_;
    Settings settings_;
};

/// Reads a .ct file from the search path, and names the texture `path`. The file has the lines
/// `virtualSize S [T]` and `clipSize N`, all powers of two, and may have comments from a `#`.
/// Gives null, with a warning, for a file that is missing or says anything else.
KX_API kxClipTexture* kxdLoadClipTexture(const char* path);

/// The first in the pipe's list that stands for this very texture; or null.
KX_API kxMPClipTexture* kxFindMPClipTexture(const kxPipe* pipe, const kxClipTexture* texture);

inline void kxGetClipTextureVirtualSize(const kxClipTexture* texture, int* s, int* t, int* r) {
    texture->getVirtualSize(s, t, r);
}

inline kxMPClipTexture* kxNewMPClipTexture() {
    return new kxMPClipTexture;
}
inline void kxMPClipTextureClipTexture(kxMPClipTexture* mp, kxClipTexture* texture) {
    mp->setClipTexture(texture);
}
inline kxClipTexture* kxGetMPClipTextureClipTexture(const kxMPClipTexture* mp) {
    return mp->getClipTexture();
}
inline void kxMPClipTextureCenter(kxMPClipTexture* mp, int s, int t, int r) {
    mp->setCenter(s, t, r);
}

inline void kxAddMPClipTexture(kxPipe* pipe, kxMPClipTexture* mp) {
    pipe->mpClipTextures.emplace_back(mp);
}
inline int kxGetNumMPClipTextures(const kxPipe* pipe) {
    return static_cast<int>(pipe->mpClipTextures.size());
}
inline kxMPClipTexture* kxGetMPClipTexture(const kxPipe* pipe, int index) {
    return pipe->mpClipTextures.at(index).get();
}
