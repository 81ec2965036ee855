/*
 * Holds the flash or rotation settings of a light point as a toolkit object with a class type of
 * its own, and reads them back through plain functions. `init` makes the class type and the
 * constructor stamps it on each object, so `init` has to run before the first one is made.
 */
#include "libkxflt/geom/ltPointAnim.h"

#include <algorithm>

kxType* fltLPointAnim::classType = nullptr;

// The base goes first because its type becomes the parent of this one. The null test keeps a
// repeated call from making a second type.
void fltLPointAnim::init() {
    fltFeature::init();
    if (!classType) classType = new kxType(fltFeature::getClassType(), "fltLPointAnim");
}

fltLPointAnim::fltLPointAnim(int mode, float period, float timeOn, float delay, const float axis[3],
                             int fid, int smc)
    : fltFeature(fid, smc),
      axis_{axis[0], axis[1], axis[2]},
      delay_(delay),
      mode_(mode),
      period_(period),
      timeOn_(timeOn) {
    setType(classType);
}

// When the base gives 0 or less, that result is passed on and no line of settings follows.
int fltLPointAnim::print(unsigned which, unsigned verbose, const char* prefix, FILE* file) {
    const int printed = fltFeature::print(which, verbose, prefix, file);
    if (printed <= 0) return printed;
    return std::fprintf(file ? file : stderr, "%s%s: 0x%p, PERIOD(%f), TIMEON(%f), DELAY(%f)\n",
                        prefix ? prefix : "", getTypeName(), static_cast<void*>(this), period_,
                        timeOn_, delay_);
}

kxType* fltGetLPAnimClassType() {
    return fltLPointAnim::getClassType();
}

fltLPointAnim* fltNewLPointAnim(int mode, float period, float timeOn, float delay,
                                const float axis[3]) {
    return new fltLPointAnim(mode, period, timeOn, delay, axis, 0, 0);
}

// `out` needs room for three floats.
void fltGetLPAnimAxis(const fltLPointAnim* animation, float out[3]) {
    std::ranges::copy(animation->getAxis(), out);
}

float fltGetLPAnimDelay(const fltLPointAnim* animation) {
    return animation->getDelay();
}

int fltGetLPAnimMode(const fltLPointAnim* animation) {
    return animation->getMode();
}

float fltGetLPAnimPeriod(const fltLPointAnim* animation) {
    return animation->getPeriod();
}

float fltGetLPAnimTimeOn(const fltLPointAnim* animation) {
    return animation->getTimeOn();
}
