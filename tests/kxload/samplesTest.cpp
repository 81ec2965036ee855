#include <gmock/gmock.h>

#include "support/command.h"

namespace {

using namespace support;
using testing::ContainsRegex;
using testing::HasSubstr;

Outcome runSample(const std::string& name, const std::string& options = "") {
    Outcome outcome = runKxload(options + " '" SAMPLES "/" + name + "'");
    EXPECT_EQ(outcome.status, 0);
    return outcome;
}

TEST(Samples, TheSceneListShowsEveryFormatWithoutComplaint) {
    const Outcome outcome = runSample("scene.kxs");
    EXPECT_EQ(outcome.errors, "notice:  kxdLoadFile_3ds: crate.3ds\n");
    EXPECT_THAT(outcome.output, HasSubstr("triangles=10 texture=\"bricks.rgb\""));
    EXPECT_THAT(outcome.output, HasSubstr("kxLOD \"tree\" ranges=0,200,1000"));
    EXPECT_THAT(outcome.output, HasSubstr("ClipRingsNode"));
    // The airfield has 18 triangles, the road 2, the crate 12 and the tree 6. The terrain's levels
    // have 8, 32 and 128 faces.
    EXPECT_THAT(outcome.output,
                HasSubstr("triangles=38 lines=0 points=11 terrain=168 min=-22,-6,"));
}

// The driver starts in frame 3, so by frame 120 it has counted to 117: the radar is at 87.75
// degrees.
TEST(Samples, TheRadarTurnsAndTheBeaconChanges) {
    const Outcome outcome = runSample("airfield.flt", "--mode 26=1 --frames 120");
    EXPECT_EQ(outcome.errors, "");
    EXPECT_THAT(outcome.output,
                ContainsRegex("\"radar\" translation=0,9,6 x=0.03925[0-9]*,0.99922"));
    EXPECT_THAT(outcome.output, HasSubstr("\"beacon\" value=2"));
}

// From 3 radii away the horizon is the circle at y = -1/3, whose radius is the root of 8/9.
TEST(Samples, TheGlobeIsDrawnInRingsOutToTheHorizon) {
    const Outcome outcome = runSample("globe.spherepatch3", "--frames 3 --eye 0,-3,0");
    EXPECT_EQ(outcome.errors, "");
    EXPECT_THAT(outcome.output, ContainsRegex("ClipRingsNode[^\n]*\n( *kxGeode[^\n]*\n){2,}"));
    EXPECT_THAT(outcome.output, HasSubstr("min=-0.942809,-1,-0.942809"));
}

}  // namespace
