// The self-test that an operator runs to watch for leaks in ClipRingsNode.

#include <array>
#include <cstdio>
#include <cstdlib>

#include "libkxspherepatch3/clipringsnode.h"

namespace spherepatch {
namespace {

void say(const char* text) {
    std::printf("%s", text);
    // Dots and prompts have no newline, so without the flush a line-buffered terminal would hold
    // them back.
    std::fflush(stdout);
}

void stepFrames(int count) {
    for (int frame = 0; frame < count; ++frame) kxFrame();
}

void buildFrame(ClipRingsNode& node) {
    constexpr PatchArea wholeSphere{-halfTurn, -poleLatitude, 0, 0, halfTurn, poleLatitude, 1, 1};
    constexpr std::array<double, 31> lons{};
    constexpr std::array<double, 20> lats{};
    constexpr double farAway = 1000000001;

    say(" ");
    node.reset(1 / 3.0, 1 / 3.0, 16, 0x1p-18f, 2);
    for (int piece = 0; piece < 3; ++piece) {
        node.addSpherePatchMesh(wholeSphere, lons, lats, 5, {farAway, farAway, farAway});
        say(".");
    }
    node.complete(0);
}

// The group holds the node, so both go when `group` leaves scope. The texture and the state belong
// to `runRounds` and outlast every round.
void makeAndDeleteNode(kxTexture* texture, kxGeoState* state) {
    const kx::Ref group = nodeCheck.exists(new kxGroup, "group != NULL");
    auto* node = new ClipRingsNode(32, 10201, 200, 40804, texture, state);
    group->addChild(nodeCheck.exists(node, "node != NULL"));
    for (int frame = 0; frame < 10; ++frame) buildFrame(*node);
}

void runRounds() {
    constexpr int virtualSize = 1 << 25;
    const kx::Ref texture = nodeCheck.exists(new kxClipTexture, "tex != NULL");
    const kx::Ref state = nodeCheck.exists(new kxGeoState, "gstate != NULL");
    texture->setVirtualSize(virtualSize, virtualSize, 1);
    // Each round makes and drops a node, runs ten frames and then waits for return, so that the
    // operator can compare the memory in use from round to round.
    for (int round = 0; round < 5; ++round) {
        say("    ");
        makeAndDeleteNode(texture.get(), state.get());
        stepFrames(10);
        say(" Hit return to continue: ");
        std::getchar();
    }
}

}  // namespace

// Does not return. It runs 3 + 5 * 10 = 53 frames in the calling process, then exits with status 1
// even when all rounds went through.
void ClipRingsNodeLeakTest() {
    stepFrames(3);
    say("Testing ClipRingsNode, please wait...\n");
    runRounds();
    say("Done testing ClipRingsNode.\n");
    say("But since I called kxFrame a bunch of times I must die now.\n");
    std::exit(1);
}

}  // namespace spherepatch
