#include <functional>

#include <gmock/gmock.h>

#include "kx/selectors.h"
#include "libkxflt/common/wvFile.h"
#include "libkxflt/fltLoading.h"

using namespace support;
using testing::ElementsAre;

namespace {

const std::vector<FltVertex> corners = {{Point{0, 0, 0}}, {Point{1, 0, 0}}, {Point{0, 1, 0}}};

std::vector<float> heightsOf(const Scene& scene) {
    std::vector<float> heights;
    for (const Triangle& triangle : scene.triangles()) heights.push_back(triangle.center().z);
    return heights;
}

/// What `addFirst` adds and one more triangle, in a group that is raised by 10; then a last
/// triangle outside it.
template <class AddFirst>
FltFile withSiblings(AddFirst addFirst) {
    FltFile file(1600);
    addFirst(file.push().push().group("raised").translate({0, 0, 10}).push());
    return file.triangleObject("next", {0, 0, 5}).pop().triangleObject("last").pop().pop();
}

/// A base face under a group, and `levels` levels of `faces` subfaces at the heights of their
/// levels, each level on the last face of the one below. `addFace` (file, height) adds each
/// subface.
template <class AddFace>
FltFile deepDecal(int levels, int faces, AddFace addFace) {
    FltFile file = FltFile().group("g").push().unitTriangle({}, {.name = "base"});
    for (int level = 1; level <= levels; ++level) {
        file.pushSubface();
        for (int face = 0; face < faces; ++face) addFace(file, float(level));
    }
    for (int level = 0; level < levels; ++level) file.popSubface();
    return file.pop();
}

std::vector<FltVertex> cornersAt(float z) {
    return {{Point{0, 0, z}}, {Point{1, 0, z}}, {Point{0, 1, z}}};
}

FltFile& unitTriangleAt(FltFile& file, float z) {
    return file.unitTriangle({0, 0, z});
}

/// Returns the notices of the load.
std::vector<std::string> expectOneGeodeForEachLevel(const FltFile& file, int levels, int faces) {
    const Notices notices;
    const Scene scene = load(file);
    EXPECT_TRUE(scene) << notices.text();
    if (!scene) return notices.texts();
    const auto* layer = scene.find<kxLayer>("base");
    EXPECT_TRUE(layer);
    if (layer) {
        EXPECT_EQ(kxGetNumChildren(layer), levels + 1);
    }
    std::vector<float> expected(1, 0);
    for (int level = 1; level <= levels; ++level) expected.resize(expected.size() + faces, level);
    EXPECT_EQ(heightsOf(scene), expected);
    return notices.texts();
}

}  // namespace

TEST(FaceRuns, BecomeOneGeodeEach) {
    const Untidied untidied;
    FltFile file;
    file.group("g").push().unitTriangle().faceRecord().unitTriangle().comment("c").unitTriangle();
    const Scene scene = load(file.group("between").unitTriangle().pop());
    EXPECT_EQ(scene.outline(), "Group:main.flt(Group:g(Geode Group:between Geode))");
    EXPECT_EQ(scene.triangles().size(), 4u);
}

TEST(FaceRuns, AnObjectsPopClosesOnlyTheObjectWhateverItHolds) {
    for (const int opcode : {4, 92}) {
        const Notices notices;
        const Scene scene = load(withSiblings([&](FltFile& file) {
            file.bead(opcode, 28, "o").translate({0, 0, 1}).push().unitTriangle();
            file.raw(record(84, 84)).raw(record(85, 16)).push().raw(record(86, 16)).pop();
            file.group().translate({0, 0, 1}).push().unitTriangle().pop().unitTriangle().pop();
        }));
        EXPECT_THAT(heightsOf(scene), ElementsAre(11, 12, 11, 15, 0));
        EXPECT_THAT(notices.texts(),
                    ElementsAre("  convTree(o) unexpected record 84 \"mesh\" found.",
                                "  convTree(o) unexpected record 85 \"mesh_swap\" found.",
                                "  convTree(o) unexpected record 86 \"mesh_vertex\" found."));
    }
}

TEST(FaceRuns, AFacesPopClosesOnlyTheFaceWhateverItHolds) {
    for (const int parent : {2, 4}) {
        for (const int stray : {53, 51, 300}) {
            const Notices notices;
            const Scene scene = load(withSiblings([&](FltFile& file) {
                file.bead(parent, 32, "p").translate({0, 0, 1}).push();
                file.faceRecord().push().vertices(corners).raw(record(stray, 8)).pop();
                file.unitTriangle({0, 0, 1}).pop();
            }));
            EXPECT_THAT(heightsOf(scene), ElementsAre(11, 12, 15, 0)) << parent << " " << stray;
            EXPECT_EQ(notices.count("\"undefined\" found."), stray == 51 ? 0 : 1);
        }
    }
}

TEST(FaceRuns, WhatIsNestedInAnUnknownRecordDoesNotGoToTheBeadBefore) {
    const Notices quiet;
    FltFile file;
    file.group().translate({0, 0, 1}).push().unitTriangle().pop();
    file.raw(record(55, 48)).push().unitTriangle().pop();
    EXPECT_THAT(heightsOf(load(file)), ElementsAre(1, 0));
}

TEST(FaceRuns, AFlatObjectIsFlatToItsEndAndNoFurther) {
    std::vector<bool> flatAtGroups;
    const ScopedNodeCallback watch([&](kxNode*, int opcode, auto...) {
        if (opcode == flt::callback::group) flatAtGroups.push_back(FlatFlag);
    });
    load(FltFile().object("flat", 0x08000000).push().triangleObject().group().pop().group());
    EXPECT_THAT(flatAtGroups, ElementsAre(true, false));
}

TEST(FaceRuns, AnAdapterReachesTheFacesBelowItsBeadThroughAllFiles) {
    const Database database;
    database.add("part.flt", FltFile().triangleObject());
    FltFile file = FltFile().triangleObject().group().adapter(1).push().triangleObject();
    file.external("part.flt").unitTriangle().pushSubface().unitTriangle().popSubface().pop();

    std::vector<bool> draped;
    const Scene scene = database.load(file.unitTriangle());
    for (kxGeode* geode : scene.all<kxGeode>()) draped.push_back(geode->getNumUserData() > 0);
    EXPECT_THAT(draped, ElementsAre(false, true, true, true, true, false));
}

TEST(Decals, EachLevelOfSubfacesIsOneChildOfALayer) {
    const Untidied untidied;
    const ScopedMode layerMode(flt::mode::layerMode, 5);
    FltFile file;
    file.object("o").push().unitTriangle({0, 0, 9}).unitTriangle({}, {.name = "base"});
    file.pushSubface().unitTriangle({0, 0, 1}).pushSubface().unitTriangle({0, 0, 2}).popSubface();
    file.unitTriangle({0, 0, 1}).raw(record(55, 8)).popSubface().unitTriangle({0, 0, 8}).pop();

    const Notices notices;
    const Scene scene = load(file);
    EXPECT_EQ(scene.outline(),
              "Group:main.flt(Group:o(Geode Layer:base(Geode Geode Geode) Geode))");
    EXPECT_THAT(heightsOf(scene), ElementsAre(9, 0, 1, 1, 2, 8));
    EXPECT_EQ(scene.find<kxLayer>("base")->mode, 5);
    // Once, however many levels there are.
    EXPECT_EQ(notices.count("  convDecals() unexpected record 55 \"bsp\" found."), 1);
}

TEST(Decals, HiddenFacesHideWhatLiesOnThem) {
    const Untidied untidied;
    const auto outline = [](bool hiddenBase, bool hiddenDecal, int revision = 1510) {
        FltFile file = FltFile(revision).unitTriangle({}, {.hidden = hiddenBase}).pushSubface();
        file.unitTriangle({}, {.hidden = hiddenDecal}).pushSubface().unitTriangle().popSubface();
        return load(file.popSubface().group("after")).outline();
    };
    EXPECT_EQ(outline(false, true), "Group:main.flt(Geode Group:after)");
    EXPECT_EQ(outline(true, false), "Group:main.flt(Group:after)");
    // Before 15.1 the flag meant nothing.
    EXPECT_EQ(outline(true, true, 1500),
              "Group:main.flt(Layer:face(Geode Geode Geode) Group:after)");
}

TEST(Decals, AHiddenSubfaceLeavesWhatLiesOnItsNeighbours) {
    FltFile file = FltFile().unitTriangle().pushSubface();
    file.unitTriangle({0, 0, 1}).pushSubface().unitTriangle({0, 0, 2});
    file.popSubface().unitTriangle({0, 0, 3}, {.hidden = true}).pushSubface();
    file.unitTriangle({0, 0, 4}).popSubface().popSubface();
    EXPECT_THAT(heightsOf(load(file)), ElementsAre(0, 1, 2));

    // A hidden face hides the faces behind it on its level too, up to and with the first that has
    // subfaces, and those subfaces.
    file = FltFile().unitTriangle().pushSubface().unitTriangle({0, 0, 1});
    file.unitTriangle({0, 0, 2}, {.hidden = true}).unitTriangle({0, 0, 3});
    file.unitTriangle({0, 0, 4}).pushSubface().unitTriangle({0, 0, 5}).popSubface();
    file.unitTriangle({0, 0, 6}).popSubface();
    EXPECT_THAT(heightsOf(load(file)), ElementsAre(0, 1, 6));
}

TEST(Decals, SubfacesWithoutABaseAreOrdinaryFaces) {
    const Scene scene =
        load(FltFile().object().push().pushSubface().unitTriangle().popSubface().pop());
    EXPECT_EQ(scene.outline(), "Geode");
}

TEST(Decals, ManyLevelsOfManyFacesMakeOneGeodeEach) {
    const Untidied untidied;
    for (const auto& [levels, faces] : {std::pair{200, 200}, {300, 133}}) {
        expectOneGeodeForEachLevel(deepDecal(levels, faces, unitTriangleAt), levels, faces);
    }
}

TEST(Decals, RecordsThatNeitherTheFaceNorItsLevelHeedLeaveThemOnePass) {
    const struct {
        const char* records;
        std::vector<BigEndianBytes> behindAFace;
        bool inItsPush = false;  ///< where the face's own records end
    } cases[] = {
        {"comment", {record(31, 8)}},
        {"long ID", {record(33, 12)}},
        {"matrix", {record(49, 68)}},
        {"vector", {record(50, 16)}},
        {"replicate", {record(60, 8)}},
        {"steps of a matrix", {record(78, 36), record(94, 132), record(44, 28)}},
        {"push and pop", {record(10, 4), record(11, 4)}},
        {"extension", {record(21, 24), record(22, 24)}},
        {"a step of a matrix in the face's push", {record(44, 28)}, true},
    };
    const Untidied untidied;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        // Behind one face in the middle of the decal.
        const auto addFace = [&, added = false](FltFile& file, float z) mutable {
            if (added || z < 100) return static_cast<void>(unitTriangleAt(file, z));
            added = true;
            if (c.inItsPush) {
                file.faceRecord().push().vertices({{{0, 0, z}}, {{1, 0, z}}, {{0, 1, z}}});
            } else {
                unitTriangleAt(file, z);
            }
            for (const BigEndianBytes& record : c.behindAFace) file.raw(record);
            if (c.inItsPush) file.pop();
        };
        expectOneGeodeForEachLevel(deepDecal(200, 200, addFace), 200, 200);
    }
}

TEST(Decals, ARecordThatTheWalksOfOnlySomeLevelsMeetIsToldOfOnceAndLeavesThemOnePass) {
    const struct {
        int opcode;
        std::size_t length;
        bool behindTheHolder;  ///< of the next level, before its subface push; else the first face
    } cases[] = {
        {51, 52, true}, {74, 52, true}, {105, 36, true}, {68, 40, true}, {124, 24, false},
    };
    const Untidied untidied;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opcode);
        const auto addFace = [&, added = 0](FltFile& file, float z) mutable {
            unitTriangleAt(file, z);
            if (z == 100 && ++added == (c.behindTheHolder ? 200 : 1))
                file.raw(record(c.opcode, c.length));
        };
        const std::vector<std::string> notices =
            expectOneGeodeForEachLevel(deepDecal(200, 200, addFace), 200, 200);
        const std::string told =
            "  convDecals() unexpected record " + std::to_string(c.opcode) + " ";
        EXPECT_EQ(
            std::ranges::count_if(notices, [&](auto& text) { return text.starts_with(told); }), 1);
    }
}

TEST(Decals, ALevelThatReadsOneOfItsFacesOtherwiseTakesTheRestAsItsOwnWalkWould) {
    // A base face under a group, and its first subface, which holds subfaces of its own.
    const auto decal = [] {
        return FltFile().group("g").push().unitTriangle({}, {.name = "base"}).pushSubface();
    };
    const struct {
        const char* layout;
        FltFile file;
        const char* outline;
        std::vector<float> heights;
        std::vector<bool> draped;  ///< each geode
    } cases[] = {
        // Level 2 hands the adapter on to its other faces, which share its geode, through the
        // subfaces of one of them, and rejoins level 1 behind its pop. The record behind its last
        // face is met by both walks, and told of once.
        {"a nested face that hands down an adapter",
         [&] {
             FltFile file = decal().unitTriangle({0, 0, 1}).pushSubface();
             file.faceRecord().push().vertices(cornersAt(2));
             file.faceRecord().adapter(1).push().vertices(cornersAt(2.25f)).pop().pop();
             file.unitTriangle({0, 0, 2.5f}).pushSubface().unitTriangle({0, 0, 3}).popSubface();
             file.unitTriangle({0, 0, 2.75f}).raw(record(55, 8)).popSubface();
             return file.unitTriangle({0, 0, 1}).popSubface().pop();
         }(),
         "Group:main.flt(Group:g(Layer:base(Geode Geode Group(Geode Geode) Geode)))",
         {0, 1, 1, 2.25f, 2.5f, 2.75f, 2, 3},
         {false, false, true, false, false}},
        // It hides the other faces of level 2 up to and with the first that has subfaces, but not
        // those subfaces, which level 3 reads; it ends at their pop. Then level 2 rejoins level 1
        // behind its own pop.
        {"a nested hidden face",
         [&] {
             FltFile file = decal().unitTriangle({0, 0, 1}).pushSubface();
             file.faceRecord().push().vertices(cornersAt(2));
             file.faceRecord({.hidden = true}).push().vertices(cornersAt(2.5f)).pop().pop();
             file.unitTriangle({0, 0, 2}).unitTriangle({0, 0, 2.25f}).pushSubface();
             file.unitTriangle({0, 0, 3}).popSubface().unitTriangle({0, 0, 2.75f}).popSubface();
             file.unitTriangle({0, 0, 1}).pushSubface().unitTriangle({0, 0, 2}).popSubface();
             return file.popSubface().pop();
         }(),
         "Group:main.flt(Group:g(Layer:base(Geode Geode Geode Geode)))",
         {0, 1, 1, 2, 2.75f, 2, 3},
         {false, false, false, false}},
        // The pop leaves level 2 a level lower than the others: its next face is one of level 1
        // to it, which level 1 does not take either, and its walk ends at level 2's pop.
        {"a subface pop in a face",
         [&] {
             FltFile file = decal().unitTriangle({0, 0, 1}).pushSubface();
             file.faceRecord().push().vertices(cornersAt(2)).popSubface().pop();
             file.unitTriangle({0, 0, 2}).popSubface();
             return file.unitTriangle({0, 0, 1}).popSubface().pop();
         }(),
         "Group:main.flt(Group:g(Layer:base(Geode Geode Geode)))",
         {0, 1, 1, 2},
         {false, false, false}},
        // Level 1 makes no geometry, so the levels on it are not taken at all.
        {"a level without vertices, under levels that nest adapters",
         [&] {
             FltFile file = decal().faceRecord().push().pop();
             for (const float z : {2.0f, 3.0f}) {
                 file.pushSubface().faceRecord().push().vertices(cornersAt(z));
                 file.faceRecord().adapter(1).push().vertices(cornersAt(z)).pop().pop();
                 file.unitTriangle({0, 0, z});
             }
             return file.popSubface().popSubface().popSubface().pop();
         }(),
         "Group:main.flt(Group:g(Geode))",
         {0},
         {false}},
    };
    const Untidied untidied;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const Notices notices;
        const Scene scene = load(c.file);
        ASSERT_TRUE(scene) << notices.text();
        EXPECT_EQ(scene.outline(), c.outline);
        EXPECT_EQ(heightsOf(scene), c.heights);
        std::vector<bool> draped;
        for (kxGeode* geode : scene.all<kxGeode>()) draped.push_back(geode->getNumUserData() > 0);
        EXPECT_EQ(draped, c.draped);
        EXPECT_EQ(notices.count("unexpected record"), c.layout == cases[0].layout);
    }
}

TEST(Decals, LevelsThatPartFromTheOthersCostNoWalkEach) {
    const int levels = 400;
    const int faces = 200;
    using AddFace = std::function<void(FltFile&, float, int)>;  // the file, height, which face
    const auto nesting = [](const FltFace& nested) {
        return [=](FltFile& file, float z) {
            file.faceRecord().push().vertices(cornersAt(z));
            if (nested.hidden) {
                file.faceRecord(nested).push().vertices(cornersAt(z + 0.5f)).pop().pop();
            } else {
                file.faceRecord(nested).adapter(1).push().vertices(cornersAt(z)).pop().pop();
            }
        };
    };
    const auto firstFace = [](auto addFirst) -> AddFace {
        return [=](FltFile& file, float z, int face) {
            if (face == 0) return addFirst(file, z);
            unitTriangleAt(file, z);
        };
    };
    const struct {
        const char* layout;
        AddFace addFace;
        int children;  ///< of the layer; 0 for none
        int triangles;
    } cases[] = {
        // Each level hands its adapter on to its other faces, which make a geode of their own.
        {"the first face of each level nests one that hands down an adapter",
         firstFace(nesting({})), 1 + levels, 1 + levels * (faces + 1)},
        // Each level hides all but its first face, but not the levels on its last.
        {"the first face of each level nests a hidden face", firstFace(nesting({.hidden = true})),
         1 + levels, 1 + levels},
        // The second face's subfaces end that; they make a level beyond the deepest one too.
        {"as before, and the second face holds subfaces",
         [&](FltFile& file, float z, int face) {
             if (face == 0) return nesting({.hidden = true})(file, z);
             unitTriangleAt(file, z);
             if (face == 1) unitTriangleAt(file.pushSubface(), z + 1).popSubface();
         },
         1 + levels + 1, 1 + levels * faces},
        // Level 1 makes no geometry, so that the levels on it are never taken.
        {"as the first, on a level whose faces have no vertices",
         [&](FltFile& file, float z, int face) {
             if (z == 1) return static_cast<void>(file.faceRecord().push().pop());
             firstFace(nesting({}))(file, z, face);
         },
         0, 1},
    };
    const Untidied untidied;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const auto addFace = [&, added = 0](FltFile& file, float z) mutable {
            c.addFace(file, z, added++ % faces);
        };
        const Notices notices;
        const Scene scene = load(deepDecal(levels, faces, addFace));
        EXPECT_TRUE(scene) << notices.text();
        if (!scene) continue;
        const auto* layer = scene.find<kxLayer>("base");
        EXPECT_EQ(layer ? kxGetNumChildren(layer) : 0, c.children);
        EXPECT_EQ(std::ssize(scene.triangles()), c.triangles);
    }
}

TEST(Decals, FacesThatEndOtherwiseThanTheirLevelsSayAreTakenAsTheirOwnLevelReadsThem) {
    const Untidied untidied;
    const std::vector<FltVertex> atTwo = {{Point{0, 0, 2}}, {Point{1, 0, 2}}, {Point{0, 1, 2}}};
    const auto decal = [] { return FltFile().group("g").push().unitTriangle().pushSubface(); };

    // A face inside a subface, which ends the subface's records early.
    FltFile nested = decal();
    nested.faceRecord().push().vertices(atTwo).unitTriangle({0, 0, 3}).pop();
    EXPECT_THAT(heightsOf(load(nested.popSubface().pop())), ElementsAre(0, 2, 3));

    // A stray subface push behind the decal, which a pass that skips the hidden face goes on to.
    FltFile stray = decal().unitTriangle({0, 0, 1}, {.hidden = true}).popSubface();
    stray.pushSubface().pop().group("after").push().unitTriangle({0, 0, 4}).pop();
    const Scene scene = load(stray);
    EXPECT_THAT(heightsOf(scene), ElementsAre(0, 4));
    EXPECT_TRUE(scene.find<kxGroup>("after"));

    // A hidden face whose records end at the pop behind the decal, which then closes the group:
    // only one level is taken, and the walk goes on where that left off.
    FltFile early = decal().faceRecord({.hidden = true}).push().vertices(atTwo).popSubface().pop();
    early.popSubface().pop().group("after").push().unitTriangle({0, 0, 4}).pop();
    const Notices notices;
    EXPECT_FALSE(load(early).find<kxGroup>("after"));
    EXPECT_EQ(notices.count("unexpected record 20 \"pop_sf\" found."), 1);
}
