/*
 * Stores the per-child settings of LODs and the frame times of sequences. The lists grow on
 * writing only, and reading past their end gives the same default that fills their gaps.
 */
#include "kx/selectors.h"

#include "memory/classType.h"

KX_DEFINE_CLASS_TYPE(kxLOD, kxGroup)
KX_DEFINE_CLASS_TYPE(kxSwitch, kxGroup)
KX_DEFINE_CLASS_TYPE(kxSequence, kxGroup)
KX_DEFINE_CLASS_TYPE(kxLayer, kxGroup)

namespace {

constexpr float unsetRange = 0;
constexpr float unsetTransition = 1;

void store(kx::Vector<float>& values, int index, float value, float unset) {
    if (index < 0) return;
    // Setting index 3 in a list of one value grows it to four, with indices 1 and 2 unset. The sum
    // is made in std::size_t so that the largest int does not overflow.
    if (std::cmp_greater_equal(index, values.size())) values.resize(index + std::size_t{1}, unset);
    values[index] = value;
}

float fetch(const kx::Vector<float>& values, int index, float unset) {
    return index >= 0 && std::cmp_less(index, values.size()) ? values[index] : unset;
}

}  // namespace

void kxLOD::setRange(int index, float range) {
    store(ranges_, index, range, unsetRange);
}

float kxLOD::getRange(int index) const {
    return fetch(ranges_, index, unsetRange);
}

void kxLOD::setTransition(int index, float distance) {
    store(transitions_, index, distance, unsetTransition);
}

float kxLOD::getTransition(int index) const {
    return fetch(transitions_, index, unsetTransition);
}

void kxSequence::setTime(int frame, double seconds) {
    // Times set earlier for single frames are dropped, or they would outlive the new common one.
    if (frame == KxSeqAllFrames) times_ = {};
    times_[frame] = seconds;
}
