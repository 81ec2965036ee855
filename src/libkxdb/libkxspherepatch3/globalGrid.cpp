#include "libkxspherepatch3/globalGrid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kx/notify.h"
#include "libkxspherepatch3/angles.h"
#include "libkxspherepatch3/fatalError.h"
#include "libkxspherepatch3/settings.h"
#include "libkxspherepatch3/spherepatchwarp.h"

namespace spherepatch {
namespace {

/// The least height in radii, and the least radius of the disk in radians.
constexpr double tiny = 0x1p-30;

/// What differs between the longitudes and the latitudes of the grid.
struct Direction {
    double extent;
    int Settings::*minSegs;
    int Settings::*maxSegs;
    const char* countName;
    const char* countCheck;
};

constexpr Direction longitudes{
    fullTurn, &Settings::minSegsLon, &Settings::maxSegsLon, "nGlobalLons",
    "INRANGE(minSegsLon <=, (int)round(targetNumSegsLon), <= maxSegsLon)"};
constexpr Direction latitudes{
    halfTurn, &Settings::minSegsLat, &Settings::maxSegsLat, "nGlobalLats",
    "INRANGE(minSegsLat <=, (int)round(targetNumSegsLat), <= maxSegsLat)"};

/// How far in longitude a disk of this radius reaches from its centre; all in radians.
double longitudeRadius(double latitude, double radius) {
    const double sine = std::sin(radius);
    const double clearance = std::cos(latitude) * std::cos(latitude) - sine * sine;
    return clearance < 0 ? std::numbers::pi : std::atan2(sine, std::sqrt(clearance));
}

double fractionalPart(double x) {
    const double rest = std::fmod(x, 1);
    return rest < 0 ? rest + 1 : rest;
}

/// Drops the lines that were counted to be safe, and brings the outermost two onto the horizon.
void trim(std::pmr::vector<double>& lines, Sight sight, const Direction& direction) {
    for (const int dropped : {1, 2}) {
        if (lines.size() < 2 || lines[lines.size() - 2] < sight.hi()) break;
        lines.pop_back();
        kxNotify(dropped == 1 ? KxNotifyDebug : KxNotifyInfo, KxNotifyPrint,
                 "(Overestimated %s by %d)\n", direction.countName, dropped);
    }
    lines.front() = std::max(lines.front(), sight.lo());
    lines.back() = std::min(lines.back(), sight.hi());
}

void crowdTowardEye(GridLines& lines, Sight sight, double spacing) {
    if (lines.finestSpacing <= spacing) return;
    SpherePatchWarp warp;
    warp.makeFromSlope(spacing / lines.finestSpacing);
    for (double& line : lines.degrees) {
        line = sight.eye + sight.radius * warp.func((line - sight.eye) / sight.radius);
    }
    lines.finestSpacing = spacing;
}

GridLines layLines(const Direction& direction, Sight sight, double height,
                   std::pmr::memory_resource& memory) {
    const int minSegs = settings.*direction.minSegs;
    const int maxSegs = settings.*direction.maxSegs;
    const double coarsest = direction.extent / maxSegs;
    const double spacing = std::min(coarsest, 2 * sight.radius / minSegs);
    const double targetNumSegs = 2 * sight.radius / spacing;
    const double numSegs = std::floor(targetNumSegs + 0.5);
    check(minSegs <= numSegs && numSegs <= maxSegs, direction.countCheck);

    // The eye lies as far into its cell as into a cell of the coarsest grid, so that the lines
    // slide by as it moves and do not travel with it.
    const double segsToHorizon = sight.radius / spacing;
    const double phase = fractionalPart(sight.eye / coarsest);
    const double segsToEye = segsToHorizon + fractionalPart(phase - segsToHorizon);

    const int count = static_cast<int>(std::ceil(targetNumSegs)) + 2;
    GridLines lines{std::pmr::vector<double>(count, &memory), spacing};
    for (int k = 0; k < count; ++k) lines.degrees[k] = sight.eye + spacing * (k - segsToEye);
    trim(lines.degrees, sight, direction);
    crowdTowardEye(lines, sight, toDegrees(2 * height));
    return lines;
}

}  // namespace

kxVec3d pointOnSphere(double lon, double lat) {
    const double cosLat = std::cos(toRadians(lat));
    return {std::sin(toRadians(lon)) * cosLat, -std::cos(toRadians(lon)) * cosLat,
            std::sin(toRadians(lat))};
}

VisibleDisk::VisibleDisk(const kxVec3d& eye) {
    const auto [x, y, z] = eye;
    const double length = eye.length();
    check(std::isfinite(length), "isfinite(eye)");
    const double distance = std::max(length, 1.0);
    HAT = std::max(distance - 1, tiny);

    const double eyeLon = std::atan2(x, -y);
    const double eyeLat = std::atan2(z, std::sqrt(x * x + y * y));
    const double radiusLat = std::max(std::acos(1 / distance), tiny);
    const double radiusLon = longitudeRadius(eyeLat, radiusLat);
    if (settings.debug) {
        kxNotify(KxNotifyNotice, KxNotifyPrint,
                 "HAT = %.17g, eye Lon,Lat = %.17g,%.17g visDiskRadiusLon,Lat = %.17g,%.17g", HAT,
                 eyeLon, eyeLat, radiusLon, radiusLat);
    }
    lon = {toDegrees(eyeLon), toDegrees(radiusLon)};
    lat = {toDegrees(eyeLat), toDegrees(radiusLat)};
}

GlobalGrid::GlobalGrid(const VisibleDisk& disk, std::pmr::memory_resource& memory)
    : globalLons(layLines(longitudes, disk.lon, disk.HAT, memory)),
      globalLats(layLines(latitudes, disk.lat, disk.HAT, memory)) {}

}  // namespace spherepatch
