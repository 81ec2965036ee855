// The graphics state of a bound face: making one, and telling whether one will do.
//
// `mask` is that of a render map. The face's indexes are those of the current palette.
#pragma once

#include "kx/geoState.h"
#include "libkxflt/common/firstFit.h"
#include "libkxflt/geom/polyState.h"

namespace flt {

/// The mask's material, and all the rest of the face's state. It has one reference.
kxGeoState* NewSharedGState(const PolyState& poly, std::uint32_t mask, void* arena);

bool CompareGStateToPoly(const kxGeoState* gstate, const PolyState& poly, std::uint32_t mask);

/// The two agree wherever `CompareGStateToPoly` holds.
void signGState(Signature& signature, const kxGeoState* gstate, std::uint32_t mask);
void signPoly(Signature& signature, const PolyState& poly, std::uint32_t mask);

/// Whether comparing the face may post a notice that will be heard. Such a face must be compared
/// with every graphics state, every time.
bool comparesAloud(const PolyState& poly);

inline bool cullsBackFaces(const PolyState& poly) {
    return poly.drawType == drawType::solidCulled;
}

inline bool needsTransparency(const PolyState& poly) {
    return poly.has(polyFlag::textureAlpha) || poly.alpha < 254.0f / 255;
}

}  // namespace flt
