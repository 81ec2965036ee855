// How a light point flashes or turns. The loader animates nothing itself: an application finds this
// on the light-point state, in the loader's public user-data slot.
#pragma once

#include <array>

#include "libkxflt/geom/feature.h"

class KX_CLASS fltLPointAnim : public fltFeature {
public:
    static void init();
    /// Null until `init` has run.
    static kxType* getClassType() { return classType; }

    fltLPointAnim(int mode, float period, float timeOn, float delay, const float axis[3], int fid,
                  int smc);

    int print(unsigned which, unsigned verbose, const char* prefix, FILE* file) override;

    const std::array<float, 3>& getAxis() const { return axis_; }
    float getDelay() const { return delay_; }
    int getMode() const { return mode_; }
    float getPeriod() const { return period_; }
    float getTimeOn() const { return timeOn_; }

private:
    static kxType* classType;

    std::array<float, 3> axis_;
    float delay_;
    int mode_;
    float period_;
    float timeOn_;
};

KX_API kxType* fltGetLPAnimClassType();

/// In the shared arena, with a feature identifier and surface material code of 0; null when there
/// is no room.
KX_API fltLPointAnim* fltNewLPointAnim(int mode, float period, float timeOn, float delay,
                                       const float axis[3]);

KX_API void fltGetLPAnimAxis(const fltLPointAnim* animation, float out[3]);
KX_API float fltGetLPAnimDelay(const fltLPointAnim* animation);
KX_API int fltGetLPAnimMode(const fltLPointAnim* animation);
KX_API float fltGetLPAnimPeriod(const fltLPointAnim* animation);
KX_API float fltGetLPAnimTimeOn(const fltLPointAnim* animation);
