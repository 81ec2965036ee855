/*
 * Fills the one global settings object from environment variables and then judges the result.
 * Reading takes whatever number the text gives, and only the separate check stops a value that
 * later code could not divide by or size a grid with. A failed check names the variables at fault
 * and the range they must keep.
 */
#include "libkxspherepatch3/settings.h"

#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "base/saturate.h"
#include "libkxspherepatch3/fatalError.h"

namespace spherepatch {
namespace {

/// No node has room for the vertices of a finer grid.
constexpr int segmentLimit = 1 << 16;

// The default must already be in `setting`, since an unset variable leaves it alone. Text that
// does not start with a number counts as 0, as `atof` returns.
template <class T>
void read(const char* variable, T& setting) {
    const char* text = std::getenv(variable);
    if (!text) return;
    const double value = *text ? std::atof(text) : 1;
    if constexpr (std::is_integral_v<T>) {
        // A plain cast of a double that the integer type cannot hold, such as 1e12 for an int,
        // would be undefined.
        setting = saturate<T>(value);
    } else {
        setting = static_cast<T>(value);
    }
}

bool areSegmentCounts(int fewest, int most) {
    return 1 <= fewest && fewest <= most && most <= segmentLimit;
}

// The first test turns away infinity and NaN, both of which `atof` can read from text.
bool isFiniteAbove(double bound, double value) {
    return std::isfinite(value) && value > bound;
}

}  // namespace

Settings settings;

void readSettings() {
    // A repeated call starts from the defaults again, not from the values of the last one.
    settings = {};
    read("_KXSPHEREPATCH_DEBUG", settings.debug);
    read("_KXSPHEREPATCH_NO_PRECISION_HACK", settings.noPrecisionHack);
    read("_KXSPHEREPATCH_NO_TRANSLATE", settings.noTranslate);
    read("_KXSPHEREPATCH_TTYINPUT", settings.ttyInput);
    read("_KXSPHEREPATCH_MAXSEGSLON", settings.maxSegsLon);
    read("_KXSPHEREPATCH_MAXSEGSLAT", settings.maxSegsLat);
    read("_KXSPHEREPATCH_MINSEGSLON", settings.minSegsLon);
    read("_KXSPHEREPATCH_MINSEGSLAT", settings.minSegsLat);
    read("_KXSPHEREPATCH_RINGRATIO", settings.ringRatio);
    read("_KXSPHEREPATCH_NRINGS", settings.nRings);
    read("_KXSPHEREPATCH_RADIUS", settings.radius);
    read("_KXSPHEREPATCH_PATCHSHRINK", settings.patchShrink);
    read("_KXSPHEREPATCH_GLOBALSHRINK", settings.globalShrink);
    read("_KXSPHEREPATCH_TRADEOFF", settings.tradeoff);
    read("_KXSPHEREPATCH_COLOR_RINGS", settings.colorRings);
}

void checkSettings() {
    check(areSegmentCounts(settings.minSegsLon, settings.maxSegsLon),
          "1 <= _KXSPHEREPATCH_MINSEGSLON <= _KXSPHEREPATCH_MAXSEGSLON <= 65536");
    check(areSegmentCounts(settings.minSegsLat, settings.maxSegsLat),
          "1 <= _KXSPHEREPATCH_MINSEGSLAT <= _KXSPHEREPATCH_MAXSEGSLAT <= 65536");
    // At exactly 1 its logarithm, a divisor in `maxNumRingsFor`, would be 0.
    check(isFiniteAbove(1, settings.ringRatio), "1 < _KXSPHEREPATCH_RINGRATIO < infinity");
    check(isFiniteAbove(0, settings.radius), "0 < _KXSPHEREPATCH_RADIUS < infinity");
    // Rescaling divides by the old shrink factors, so neither may be 0.
    check(isFiniteAbove(0, settings.patchShrink), "0 < _KXSPHEREPATCH_PATCHSHRINK < infinity");
    check(isFiniteAbove(0, settings.globalShrink), "0 < _KXSPHEREPATCH_GLOBALSHRINK < infinity");
}

}  // namespace spherepatch
