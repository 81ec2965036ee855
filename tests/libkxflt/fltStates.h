// For tests that look at the colours and graphics states of a loaded .flt file.
#pragma once

#include <vector>

#include <gmock/gmock.h>

#include "kx/list.h"
#include "kx/material.h"
#include "libkxflt/fltLoading.h"
#include "libkxflt/geom/sharedPalette.h"

namespace support {

/// An empty shared palette, current for as long as it lives, so that earlier loads do not count.
class FreshPalette {
public:
    explicit FreshPalette(int maps = 1, SharedObjPostCtorFunc postCtor = nullptr)
        : before_(fltGetCurSharedPalette()), palette_(fltNewSharedPalette(maps, postCtor, kxHeap)) {
        fltApplySharedPalette(palette_);
    }
    ~FreshPalette() {
        fltFreeSharedPalette(palette_);
        fltApplySharedPalette(before_);
    }
    FreshPalette(const FreshPalette&) = delete;

    SharedPalette* operator->() const { return palette_; }

    kxList* gstates(int map = 0) const {
        return static_cast<kxList*>(kxGet(palette_->renderMap->gstates, map));
    }

private:
    SharedPalette* before_;
    SharedPalette* palette_;
};

inline const std::vector<FltVertex> texturedTriangle{{.position = {0, 0, 0}, .uv = {{0, 0}}},
                                                     {.position = {1, 0, 0}, .uv = {{1, 0}}},
                                                     {.position = {0, 1, 0}, .uv = {{0, 1}}}};

/// Adds each face as a `texturedTriangle` in an object of its own, so that the scene's geosets come
/// in the order of the faces.
inline FltFile withFaces(FltFile file, const std::vector<FltFace>& faces) {
    for (const FltFace& face : faces) file.object().push().face(texturedTriangle, face).pop();
    return file;
}

/// Of each geoset.
inline std::vector<kxGeoState*> statesOf(const Scene& scene) {
    std::vector<kxGeoState*> states;
    for (const kxGeoSet* geoSet : scene.geoSets()) states.push_back(geoSet->getGState());
    return states;
}

/// Of the first vertex of each geoset.
inline std::vector<kxVec4> colorsOf(const Scene& scene) {
    std::vector<kxVec4> colors;
    for (const kxGeoSet* geoSet : scene.geoSets()) {
        colors.push_back(geoSet->colors() ? geoSet->colors()[0] : kxVec4{});
    }
    return colors;
}

inline kxMaterial* materialOf(const kxGeoState* state) {
    return kx::cast<kxMaterial>(state->getAttr(KxStateAttrMaterial));
}

/// Matches a kxVec4.
MATCHER_P4(IsColor, red, green, blue, alpha, "") {
    return isNear({arg.x, arg.y, arg.z}, {float(red), float(green), float(blue)}) &&
           std::abs(arg.w - float(alpha)) < 1e-4f;
}

}  // namespace support
