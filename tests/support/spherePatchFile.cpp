/*
 * Writes patches as lines of "key = value", nine to a patch in a fixed order and starting with
 * tex, and clip texture sizes as two lines of key and value.
 */
#include "support/spherePatchFile.h"

#include <sstream>

namespace support {

std::string spherePatchFile(const std::vector<SpherePatch>& patches) {
    std::ostringstream text;
    // With 17 significant digits any double reads back as the same value.
    text.precision(17);
    for (const SpherePatch& patch : patches) {
        text << "tex = " << patch.tex << '\n';
        text << "lon0 = " << patch.lon0 << "\nlon1 = " << patch.lon1 << '\n';
        text << "lat0 = " << patch.lat0 << "\nlat1 = " << patch.lat1 << '\n';
        text << "s0 = " << patch.s0 << "\ns1 = " << patch.s1 << '\n';
        text << "t0 = " << patch.t0 << "\nt1 = " << patch.t1 << '\n';
    }
    return text.str();
}

std::string clipTextureFile(int virtualSize, int clipSize) {
    return "virtualSize " + std::to_string(virtualSize) + "\nclipSize " + std::to_string(clipSize) +
           '\n';
}

}  // namespace support
