/*
 * Gives a face the smallest index at which all the searched render maps of a palette hold a
 * graphics state that fits it, and extends those maps together when there is no such index. The
 * entry function keeps one search object in `current` and replaces it when the palette or the
 * settings it depends on differ, or when no load is running. Within a search, each map finds its
 * own first fit by signature and `CompareGStateToPoly`, and the maps raise each other's starting
 * point until they agree.
 */
#include "libkxflt/geom/gstateSearch.h"

#include "libkxflt/common/settings.h"
#include "libkxflt/common/wvFile.h"
#include "libkxflt/geom/currentPalette.h"
#include "libkxflt/geom/gstates.h"

namespace flt {

GStateSearch::GStateSearch(const SharedPalette* palette)
    : palette_(palette),
      sortFeature_(settings.doSortFeature),
      shareLPState_(settings.doShareLPState) {
    for (int map = 0; map < kxGetNum(palette->renderMap->gstates); ++map) {
        const auto mask = static_cast<std::uint32_t>(fltGetRenderMapAttr(palette->renderMap, map));
        if (kxList* gstates = gstatesOfMap(palette, map)) maps_.push_back({gstates, mask});
    }
}

bool GStateSearch::serves(const SharedPalette* palette) const {
    return palette == palette_ && sortFeature_ == settings.doSortFeature &&
           shareLPState_ == settings.doShareLPState;
}

GStateSearch::Request::Request(const PolyState& poly)
    : shared(poly.shared),
      traits{cullsBackFaces(poly), needsTransparency(poly), poly.has(polyFlag::lightPoint)} {}

int GStateSearch::Map::firstFit(const PolyState& poly, int start) {
    const auto gstateAt = [&](int index) {
        return static_cast<kxGeoState*>(kxGet(gstates, index));
    };
    const bool aloud = comparesAloud(poly);
    const auto search = [&](int from) {
        Signature wanted;
        // A signature that agrees with all keeps any state from being passed over unseen, so the
        // comparison gets to post its notices.
        aloud ? wanted.agreeWithAll() : signPoly(wanted, poly, mask);
        return positions.find(
            wanted, from, kxGetNum(gstates),
            [&](int index, Signature& signature) { signGState(signature, gstateAt(index), mask); },
            [&](int index) { return CompareGStateToPoly(gstateAt(index), poly, mask); });
    };
    if (aloud) return search(start);

    // `known` keeps the first fit in the whole list. With a fit at 2, a start of 1 can take it,
    // but a start of 3 needs a search of its own.
    const int first = known.find(Request(poly), kxGetNum(gstates), objectsMayChange(), search);
    return first == noFit || first >= start ? first : search(start);
}

/// The smallest index from `start` on that fits in `map` and in all the maps behind it.
int GStateSearch::FindRenderMapIndex(const PolyState& poly, std::size_t map, int start) {
    for (;;) {
        const int here = maps_[map].firstFit(poly, start);
        if (here == noFit || map + 1 == maps_.size()) return here;
        // With two maps and a start of 0, the first may fit at 2 and the second, from 2 on, at 5.
        // The first is then asked again from 5, and 5 is the answer if it fits there too.
        start = FindRenderMapIndex(poly, map + 1, here);
        if (start == noFit || start == here) return start;
    }
}

/// All the lists grow together; a map that already has a state for the face repeats it.
int GStateSearch::NewRenderMapIndex(const PolyState& poly) {
    int index = noFit;
    for (Map& map : maps_) {
        const int fit = map.firstFit(poly, 0);
        // Taken before the add, this is the place the state will get; it is the same in all maps
        // because their lists are equally long.
        index = kxGetNum(map.gstates);
        kxAdd(map.gstates,
              fit != noFit ? kxGet(map.gstates, fit) : NewSharedGState(poly, map.mask, Arena));
    }
    return index;
}

int GStateSearch::GetRenderMapIndex(const PolyState& poly) {
    if (maps_.empty()) return noFit;
    const auto search = [&](int from) { return FindRenderMapIndex(poly, 0, from); };
    // Each map remembers its own fits; where several meet is worth remembering too.
    const int count = kxGetNum(maps_[0].gstates);
    const int index = maps_.size() == 1 || comparesAloud(poly)
                          ? search(0)
                          : known_.find(Request(poly), count, objectsMayChange(), search);
    return index != noFit ? index : NewRenderMapIndex(poly);
}

}  // namespace flt

int fltGetPaletteGStateIndex(SharedPalette* palette, const PolyState* poly) {
    if (!palette) return -1;
    flt::GStateSearch& search = flt::current.gstateSearch;
    // Between loads the application may change anything at any time.
    if (!CurWvFile || !search.serves(palette)) search = flt::GStateSearch(palette);
    return search.GetRenderMapIndex(*poly);
}
