/*
 * Checks the builder that collects triangles under a current state and turns them into a scene
 * graph. The builder itself holds the current state, the saved states and the geometry not yet
 * built, so the fixture resets the state before each test. A test then sets attributes or modes
 * and adds triangles, which keep the state of that moment, until kxdBuild hands over what has been
 * collected and starts again with nothing.
 */
#include <gtest/gtest.h>

#include "kx/implicitBuilder.h"
#include "kx/material.h"
#include "kx/texture.h"
#include "support/rgbImage.h"
#include "support/scene.h"
#include "support/tempDir.h"

namespace {

using namespace support;

class ImplicitBuilder : public testing::Test {
protected:
    ImplicitBuilder() { kxdResetBldrState(); }

    static void addTriangle() {
        kxdBldrGeom* const geom = kxdNewGeom(3);
        geom->numVerts = 3;
        kxdAddBldrGeom(geom, 1);
        // The geometry can go before kxdBuild is called, since adding it has given the builder
        // what it needs.
        kxdDelGeom(geom);
    }

    static void setShininess(float shininess) {
        auto* const material = kx::cast<kxMaterial>(kxdGetTemplateObject(kxGetMtlClassType()));
        kxMtlShininess(material, shininess);
        kxdBldrStateAttr(KxStateAttrMaterial, material);
    }

    static Scene buildWithTexture(const std::string& name) {
        auto* const texture = kx::cast<kxTexture>(kxdGetTemplateObject(kxGetTexClassType()));
        kxTexName(texture, name);
        kxdBldrStateAttr(KxStateAttrTexture, texture);
        addTriangle();
        return Scene(kxdBuild());
    }

    static kxTexture* textureOf(const Scene& scene) {
        return kx::cast<kxTexture>(scene.geoSets().at(0)->getGState()->getAttr(KxStateAttrTexture));
    }
};

TEST_F(ImplicitBuilder, GeometryKeepsTheStateThatItWasAddedUnder) {
    setShininess(1);
    kxdSaveBldrState("dull");
    addTriangle();
    setShininess(2);
    addTriangle();
    setShininess(3);
    addTriangle();
    kxdLoadBldrState("dull");
    addTriangle();
    kxdLoadBldrState("never saved");
    addTriangle();
    const Scene scene(kxdBuild());

    std::vector<std::pair<int, float>> found;
    for (const kxGeoSet* geoSet : scene.geoSets()) {
        auto* material = kx::cast<kxMaterial>(geoSet->getGState()->getAttr(KxStateAttrMaterial));
        found.emplace_back(geoSet->getNumPrims(), material ? kxGetMtlShininess(material) : 0);
    }
    // The first and fourth triangles share the state saved as "dull" and end up in one set of two.
    // Loading a name that was never saved gives a state without a material, recorded here as 0.
    EXPECT_EQ(found, (decltype(found){{2, 1}, {1, 2}, {1, 3}, {1, 0}}));
}

TEST_F(ImplicitBuilder, NoGeometryBuildsNoNode) {
    addTriangle();
    EXPECT_EQ(Scene(kxdBuild()).outline(), "Geode");
    EXPECT_EQ(kxdBuild(), nullptr);
    addTriangle();
    kxdResetBldrGeometry();
    EXPECT_EQ(kxdBuild(), nullptr);
}

TEST_F(ImplicitBuilder, AnImageIsLoadedOnceForAsLongAsASceneHoldsIt) {
    const TempDir folder;
    const std::string path = folder.write("a.rgb", RgbImage::filled(1, 1, {10}).verbatim());
    {
        const Scene first = buildWithTexture(path);
        folder.write("a.rgb", RgbImage::filled(1, 1, {20}).verbatim());
        // Another spelling of the same path finds the texture that the first scene still holds, so
        // the new contents of the file are not read.
        const Scene second = buildWithTexture(folder.path() + "/./a.rgb");
        EXPECT_EQ(textureOf(second), textureOf(first));
        EXPECT_EQ(*textureOf(second)->getImage(nullptr), 10);
    }
    // Both scenes are gone and have let go of the texture, so the file is read afresh.
    EXPECT_EQ(*textureOf(buildWithTexture(path))->getImage(nullptr), 20);
}

TEST_F(ImplicitBuilder, AnAddedModeIsInForceWhileItsGeometryIsDrawn) {
    const int token = kxdAddState("mirror", 32);
    EXPECT_NE(kxdAddState("other", 4), token);
    EXPECT_EQ(kxdAddState("mirror", 32), token);
    kxdStateCallback(token, KxStateBeforeDraw, kxdPreDrawTexgenExt);
    kxdStateCallback(token, KxStateAfterDraw, kxdPostDrawTexgenExt);
    kxdBldrStateMode(token, KxTexgenExtReflection);
    addTriangle();
    kxdBldrStateMode(token, KxTexgenExtOff);
    addTriangle();
    const Scene scene(kxdBuild());
    ASSERT_EQ(scene.outline(), "Group(Geode Group:mirror(Geode))");

    std::vector<int> inForce;
    const auto record = [](kxTraverser*, void* list) {
        static_cast<std::vector<int>*>(list)->push_back(kxdGetTexgenExt());
        return 0;
    };
    for (kxGeode* geode : scene.all<kxGeode>()) {
        geode->setTravFuncs(KxTraversalDraw, record, nullptr);
        geode->setTravData(KxTraversalDraw, &inForce);
    }
    Viewer(scene.root()).runFrames(2);
    // In each frame the plain geode is drawn first and sees 0. The 0 in the second frame shows
    // that the callback after the draw has put the setting back.
    EXPECT_EQ(inForce, (std::vector{0, 3, 0, 3}));
}

}  // namespace
