// Gives a face its index in the render maps of a palette.
#pragma once

#include <vector>

#include "libkxflt/common/firstFit.h"
#include "libkxflt/geom/polyState.h"
#include "libkxflt/geom/sharedPalette.h"

namespace flt {

class GStateSearch {
public:
    GStateSearch() = default;
    explicit GStateSearch(const SharedPalette* palette);

    /// Whether what this has learnt holds for `palette` under the settings in force.
    bool serves(const SharedPalette* palette) const;

    /// The smallest index that fits the face in every map; a new one if there is none.
    int GetRenderMapIndex(const PolyState& poly);

private:
    /// All of a face that a graphics state is compared with.
    struct Request {
        explicit Request(const PolyState& poly);

        SharedIndexes shared;
        std::array<bool, 4> traits;
    };

    struct Map {
        kxList* gstates;
        std::uint32_t mask;
        FitIndex positions{};
        FirstFits<Request> known{};

        /// The first graphics state from `start` on that fits the face, or `noFit`.
        int firstFit(const PolyState& poly, int start);
    };

    int FindRenderMapIndex(const PolyState& poly, std::size_t map, int start);
    int NewRenderMapIndex(const PolyState& poly);

    const SharedPalette* palette_ = nullptr;
    int sortFeature_ = 0;
    int shareLPState_ = 0;
    std::vector<Map> maps_;
    FirstFits<Request> known_;
};

}  // namespace flt
