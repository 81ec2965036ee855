#pragma once

#include <string>
#include <vector>

namespace support {

/// One patch of a .spherepatch3 file. By default its texture covers the whole sphere.
struct SpherePatch {
    std::string tex;
    double lon0 = -180, lon1 = 180;
    double lat0 = -90, lat1 = 90;
    double s0 = 0, s1 = 1;
    double t0 = 0, t1 = 1;
};

std::string spherePatchFile(const std::vector<SpherePatch>& patches);

/// The text of a .ct file.
std::string clipTextureFile(int virtualSize, int clipSize = 1024);

}  // namespace support
