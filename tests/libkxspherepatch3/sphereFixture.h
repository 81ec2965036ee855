// A folder with textures, an environment that is put back, and ways to look at a frame's rings.
#pragma once

#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "libkxspherepatch3/clipringsnode.h"
#include "support/notices.h"
#include "support/scene.h"
#include "support/spherePatchFile.h"
#include "support/tempDir.h"

namespace spherepatch {

template <class Work>
std::string outputOf(Work&& work) {
    testing::internal::CaptureStdout();
    work();
    return testing::internal::GetCapturedStdout();
}

/// The folder has the image "plain.rgb", and the clip textures "huge.ct", which is virtual, and
/// "small.ct", which is not.
class SphereTest : public testing::Test {
protected:
    static constexpr int hugeSize = 1 << 25;

    SphereTest();
    ~SphereTest() override;

    /// Sets a variable of the environment, and has the plug-in read its settings again.
    void setVariable(const char* name, const char* value);
    void clearVariables();

    support::Scene loadText(const std::string& text);
    support::Scene load(const std::vector<support::SpherePatch>& patches) {
        return loadText(support::spherePatchFile(patches));
    }

    /// Expects that the notices since the last call are one fatal error, about this expression.
    void expectFatal(const std::string& expression, const std::string& module = "kxspherepatch");

    support::TempDir dir;
    support::Notices notices;
    std::string listing;  ///< what the last load printed

private:
    std::vector<const char*> variables_;
};

/// A viewer to whose pipe the scene's clip textures are known.
support::Viewer view(const support::Scene& scene, const kxVec3& eye);

const ClipRingsNode::RingPreCullParams& paramsOf(const kxNode* ring);
const kxGeoSet& geoSetOf(const kxNode* ring);

/// A cell of a strip, as the rectangle that it covers of the texture.
struct Cell {
    int ring;
    kxVec2d low;
    kxVec2d high;

    bool holds(kxVec2d p) const {
        return low.x <= p.x && p.x < high.x && low.y <= p.y && p.y < high.y;
    }
};

std::vector<Cell> cellsOf(const ClipRingsNode& node);

}  // namespace spherepatch
