/*
 * Sets up the folder, search path and settings for each test, and turns the rings of a frame into
 * plain rectangles that tests can compare. The converter is initialised again after each change of
 * the environment, because that is when it reads its settings.
 */
#include "libkxspherepatch3/sphereFixture.h"

#include <cstdlib>

#include "kx/file.h"
#include "libkxspherepatch3/kxspherepatch.h"
#include "support/rgbImage.h"

namespace spherepatch {

SphereTest::SphereTest() {
    dir.write("plain.rgb", support::RgbImage::filled(2, 2, {10, 20, 30}).verbatim());
    dir.write("huge.ct", support::clipTextureFile(hugeSize));
    dir.write("small.ct", support::clipTextureFile(32768));
    kxFilePath(dir.path().c_str());
    kxdInitConverter_spherepatch3();
}

SphereTest::~SphereTest() {
    clearVariables();
}

void SphereTest::setVariable(const char* name, const char* value) {
    setenv(name, value, 1);
    // The pointer is kept and not the text, so the name has to live as long as the fixture, as a
    // literal does.
    variables_.push_back(name);
    kxdInitConverter_spherepatch3();
}

void SphereTest::clearVariables() {
    // Names stay in the list after this, which does no harm, since removing a variable that is not
    // set succeeds.
    for (const char* name : variables_) unsetenv(name);
    kxdInitConverter_spherepatch3();
}

support::Scene SphereTest::loadText(const std::string& text) {
    dir.write("test.spherepatch3", text);
    kxNode* root = nullptr;
    listing = outputOf([&] { root = kxdLoadFile_spherepatch3("test.spherepatch3"); });
    // The root is null when the load fails, and the scene then tests as false.
    return support::Scene(root);
}

void SphereTest::expectFatal(const std::string& expression, const std::string& module) {
    using testing::FieldsAre, testing::StartsWith;
    // The text is compared up to the line number, which may change.
    const std::string start = "Assertion failed: " + expression + " in " + module + " at line ";
    EXPECT_THAT(notices.all(),
                testing::ElementsAre(FieldsAre(KxNotifyFatal, KxNotifyInternal, StartsWith(start))))
        << notices.text();
    // Clearing lets the next call start from nothing.
    notices.clear();
}

support::Viewer view(const support::Scene& scene, const kxVec3& eye) {
    support::Viewer viewer(scene.root(), eye);
    kxuProcessClipCenters(scene.root(), viewer.pipe());
    return viewer;
}

const ClipRingsNode::RingPreCullParams& paramsOf(const kxNode* ring) {
    // The cast is unchecked, so the node has to be a ring made by a ClipRingsNode.
    return *static_cast<ClipRingsNode::RingPreCullParams*>(ring->getTravData(KxTraversalCull));
}

const kxGeoSet& geoSetOf(const kxNode* ring) {
    return *kx::cast<kxGeode>(ring)->getGSet(0);
}

std::vector<Cell> cellsOf(const ClipRingsNode& node) {
    std::vector<Cell> cells;
    for (const kxNode* ring : node.children()) {
        const kxVec2d* coords = paramsOf(ring).parentFluxData->sharedTexCoordsD.data();
        const kxGeoSet& geoSet = geoSetOf(ring);
        const std::uint16_t* strip = geoSet.coords().indices;
        // The pointer moves on by the length of the strip just walked, before i is raised.
        for (int i = 0; i < geoSet.getNumPrims(); strip += geoSet.getPrimLength(i++)) {
            for (int corner = 0; corner + 3 < geoSet.getPrimLength(i); corner += 2) {
                const kxVec2d a = coords[strip[corner]];
                // Vertices alternate between the two sides of a strip, so the first and fourth are
                // opposite corners of a cell. A strip of 18 gives 8 cells.
                const kxVec2d b = coords[strip[corner + 3]];
                cells.push_back({paramsOf(ring).ring,
                                 {std::min(a.x, b.x), std::min(a.y, b.y)},
                                 {std::max(a.x, b.x), std::max(a.y, b.y)}});
            }
        }
    }
    return cells;
}

}  // namespace spherepatch
