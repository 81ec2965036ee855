// The shared light-point states.
#pragma once

#include "kx/lightPointState.h"
#include "libkxflt/geom/polyState.h"
#include "libkxflt/geom/sharedList.h"

namespace flt {

/// The settings of a light-point state, with zeros for those that its modes give no meaning.
struct LPStateValues {
    struct Modes {
        int sizing, fading, fogPunch, trueRange, directional, sides, calligraphic, quality;
        int animated, animationMode, animationFid, animationSmc;

        bool operator==(const Modes&) const = default;
    };

    Modes modes;
    std::array<float, 10> general;      ///< size, fading, fog, intensity and size threshold
    std::array<float, 3> calligraphic;  ///< defocus and significance
    std::array<float, 5> shape;
    kxVec4 backColor;
    std::array<float, 3> timing;  ///< period, time on, delay
    std::array<float, 3> axis;

    static LPStateValues of(const PolyState& poly);
    static LPStateValues of(const kxLPointState* state);
    static std::optional<LPStateValues> of(const SharedObj& shared);
    bool fits(const LPStateValues& wanted) const;
    void sign(Signature& signature) const;
};

void BindPolyLPState(PolyState& poly);

}  // namespace flt
