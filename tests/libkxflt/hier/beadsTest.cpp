/*
 * Builds files bead by bead, loads them and checks the nodes that come out: their kinds, names,
 * nesting, units and settings. Most tests compare an outline, in which a node is written as its
 * kind, its name if it has one, and its children in brackets. Where Untidied is in force the
 * outline shows the nodes before cleaning, which would otherwise merge some of them away. Fields
 * without a helper are written with put at their byte offset in the record.
 */
#include <gmock/gmock.h>

#include "kx/lightSource.h"
#include "kx/selectors.h"
#include "kx/transforms.h"
#include "libkxflt/fltLoading.h"

using namespace support;
using namespace flt;
using testing::ElementsAre;
using Floats = std::array<float, 3>;

// The coordinates are variadic because their commas would otherwise split them into several macro
// arguments.
#define EXPECT_AT(actual, ...) EXPECT_PRED3(isNear, actual, (kxVec3{__VA_ARGS__}), 1e-4f)

TEST(Units, CoordinatesAndTranslationsArriveInTheUnitsAskedFor) {
    // A positive multiplier scales up: 24 inches are 2 feet. A negative one divides, so -4 with
    // kilometres gives a quarter, 250 metres. Zero counts as 1. An unknown unit is taken as
    // metres, so 1852 of them are 1 nautical mile.
    const struct {
        FileUnits file;
        int multiplier;
        units::Units target;
        float length;
    } cases[] = {
        {FileUnits::Feet, 1, units::metres, 0.3048f},
        {FileUnits::Feet, 1, units::inches, 12},
        {FileUnits::Inches, 24, units::feet, 2},
        {FileUnits::Kilometres, -4, units::metres, 250},
        {FileUnits::NauticalMiles, 1, units::kilometres, 1.852f},
        {FileUnits::Metres, 0, units::metres, 1},
        {FileUnits{3}, 1852, units::nauticalMiles, 1},
    };
    for (const auto& c : cases) {
        const Notices notices;
        const ScopedMode target(mode::units, c.target);
        FltFile file = FltFile().units(c.file).unitMultiplier(c.multiplier);
        // The triangle reaches x = 1 and is moved by 2 along z, so the two bounds check a
        // coordinate and a translation separately.
        const Scene scene = load(file.object().translate({0, 0, 2}).push().unitTriangle().pop());
        EXPECT_FLOAT_EQ(scene.bounds().max.x, c.length);
        EXPECT_FLOAT_EQ(scene.bounds().max.z, 2 * c.length);
        EXPECT_EQ(notices.contains("  unknown unit type 3 found in main.flt"),
                  c.file == FileUnits{3});
    }
}

TEST(Beads, EachBecomesItsNodeAndTakesItsChildren) {
    // With a matrix, some beads turn into an SCS themselves and keep their name on it, while
    // others keep their kind below a nameless SCS. The switch has a nameless Group above it even
    // without a matrix.
    const struct {
        int opcode;
        const char *plain, *withMatrix;
    } cases[] = {
        {2, "Group:b(Geode)", "SCS(Group:b(Geode))"},
        {3, "LOD:b(Group(Geode))", "SCS(LOD:b(Group(Geode)))"},
        {73, "LOD:b(Group(Geode))", "SCS(LOD:b(Group(Geode)))"},
        {4, "Group:b(Geode)", "SCS:b(Geode)"},
        {13, "DCS:b(Geode)", "DCS:b(Geode)"},
        {14, "DCS:b(Geode)", "DCS:b(Geode)"},
        {87, "Group:b(Geode)", "SCS:b(Geode)"},
        {91, "Group:b(Geode)", "SCS:b(Geode)"},
        {92, "Group:b(Geode)", "SCS:b(Geode)"},
        {95, "DCS:b(Geode)", "DCS:b(Geode)"},
        {96, "Group(Switch:b(Geode))", "SCS(Switch:b(Geode))"},
        {98, "DCS:b(Geode)", "SCS(DCS:b(Geode))"},
    };
    const Untidied untidied;
    const Notices quiet;
    for (const auto& c : cases) {
        const auto outlineWith = [&](float shift) {
            FltFile file = FltFile().bead(c.opcode, 12, "b").translate({shift, 0, 0});
            return load(file.push().unitTriangle().pop()).outline();
        };
        // A shift of 0.00005 is small enough to count as no matrix at all, so no SCS may appear.
        EXPECT_EQ(outlineWith(0.00005f), "Group:main.flt(" + std::string(c.plain) + ")");
        EXPECT_EQ(outlineWith(1), "Group:main.flt(" + std::string(c.withMatrix) + ")");
    }
}

TEST(Beads, NamesComeFromTheLongIdIfThatIsAllowed) {
    const Untidied untidied;
    FltFile file;
    // The short name has 8 bytes after the 4 byte header, offsets 4 to 11. With all of them
    // filled, the x at offset 12 must not be read as a ninth letter.
    file.group("eightchr").put<std::uint8_t>(12, 'x').group("short").longId("a longer name");
    file.bead(87, 12, "").longId("road");
    EXPECT_EQ(load(file).outline(), "Group:main.flt(Group:eightchr Group:a longer name Group)");
    const ScopedMode shortIds(mode::longIds, 0);
    EXPECT_EQ(load(file).outline(), "Group:main.flt(Group:eightchr Group:short Group)");
}

TEST(Beads, ExtensionsAndAttributesAreSkippedWhole) {
    const Untidied untidied;
    const Notices notices;
    FltFile file;
    // The brackets nest: two are opened and one is closed here, so the group that follows is still
    // inside and must vanish. The name given inside must not reach g either.
    file.group("g").raw(record(21, 24)).raw(record(21, 24)).raw(record(22, 24)).group("inside");
    file.longId("wrong").raw(record(22, 24)).raw(record(122, 8)).group("inside");
    // The translation comes after everything skipped and still belongs to g, which is why g ends
    // up below an SCS.
    file.raw(record(123, 4)).raw(record(74, 56)).translate({1, 0, 0}).push().unitTriangle().pop();
    EXPECT_EQ(load(file).outline(), "Group:main.flt(SCS(Group:g(Geode)))");
    EXPECT_EQ(notices.text(), "");
}

TEST(Groups, AnimatedOnesBecomeSequences) {
    const Untidied untidied;
    // Both words have the bit 0x20000000. The one that also has 0x40000000 cycles, the other
    // swings.
    const FltFile file = FltFile().group("cycle", 0x60000000).group("swing", 0x20000000);
    // This value applies to the whole converter and has no scoped helper here, so it is put to 60
    // straight after the load, before a check can fail. 4 frames a second give 0.25 for a frame.
    kxdConverterVal_flt(value::frameRate, 4);
    const Scene scene = load(file);
    kxdConverterVal_flt(value::frameRate, 60);

    const kxSequence* cycle = scene.find<kxSequence>("cycle");
    EXPECT_EQ(cycle->interval, KxSeqCycle);
    EXPECT_EQ(cycle->getTime(3), 0.25);
    EXPECT_EQ(cycle->mode, KxSeqStart);
    EXPECT_EQ(scene.find<kxSequence>("swing")->interval, KxSeqSwing);

    const ScopedMode still(mode::sequences, 0);
    EXPECT_EQ(load(file).outline(), "Group:main.flt(Group:cycle Group:swing)");
}

TEST(Groups, TheCallbacksDataCanAskForLayers) {
    const Untidied untidied;
    // Only b has the byte at offset 26 set. With -1 both groups become layers, with -2 only b
    // does, and with -3 neither.
    const FltFile file = FltFile().group("a").group("b").put<std::uint8_t>(26, 1);
    const auto loadWith = [&](int grouping) {
        // The callback does nothing. It is the data registered with it that the loader looks at.
        const ScopedNodeCallback callback([](auto...) {}, grouping);
        return load(file);
    };
    EXPECT_EQ(loadWith(-1).outline(), "Group:main.flt(Layer:a Layer:b)");
    EXPECT_EQ(loadWith(-2).outline(), "Group:main.flt(Group:a Layer:b)");
    EXPECT_EQ(loadWith(-3).outline(), "Group:main.flt(Group:a Group:b)");
    EXPECT_EQ(loadWith(-1).find<kxLayer>("a")->mode, 5);
}

TEST(Lods, GetTheirRangesCentreAndTransition) {
    const Untidied untidied;
    const Notices notices;
    FltFile file = FltFile().unitMultiplier(2);
    // All distances are doubled. The near end is 2 * 10 = 20, and the far end is 2 * 250 less the
    // transition of 10, so 490.
    file.lod("new", 10, 250, {1, 2, 3}, 10).lod("empty", 50, 50);
    // The older record holds whole numbers with the far distance first: 40 and 5 become 80 and 10.
    // The 7 at offset 36 is the height of the centre, doubled to 14.
    file.bead(3, 40, "old").put<std::array<int, 2>>(12, {40, 5}).put<int>(36, 7);
    file.bead(3, 40, "oldEmpty").put<std::array<int, 2>>(12, {50, 50});
    const Scene scene = load(file);
    const auto ranges = [&](const char* name) {
        const kxLOD* lod = scene.find<kxLOD>(name);
        return std::pair(lod->getRange(0), lod->getRange(1));
    };

    EXPECT_EQ(ranges("new"), std::pair(20.0f, 490.0f));
    EXPECT_EQ(scene.find<kxLOD>("new")->getTransition(1), 10);
    EXPECT_AT(scene.find<kxLOD>("new")->getCenter(), 2, 4, 6);
    EXPECT_EQ(ranges("old"), std::pair(10.0f, 80.0f));
    EXPECT_AT(scene.find<kxLOD>("old")->getCenter(), 0, 0, 14);
    // Equal distances are reported for both kinds, but the new one has its near end moved out to
    // 1e7, while the old one gets a sliver of 0.01.
    EXPECT_EQ(ranges("empty").first, 1e7f);
    EXPECT_EQ(ranges("oldEmpty"), std::pair(100.0f, 100.01f));
    EXPECT_EQ(scene.all<kxGroup>().size(), 5u);
    EXPECT_THAT(notices.texts(), ElementsAre("  zero distance LOD interval empty",
                                             "  zero distance LOD interval oldEmpty"));
}

TEST(Dofs, MovePointsWithinTheirLocalFrame) {
    const double nan = std::nan("");
    const Point turn{0, 0, 90};
    // In the first case (1, 2, 3) is scaled to (2, 6, 12). Yaw makes it (-6, 2, 12), roll (12, 2,
    // 6) and pitch (12, -6, 2), and the move adds (10, 20, 30). In the second, local x is z and
    // local y is y, so the move (5, 7, 0) adds (0, 7, 5).
    const struct {
        const char* what;
        FltDof dof;
        kxVec3 expected;  // of the point (1, 2, 3)
    } cases[] = {
        {"scale, then yaw, roll and pitch, then move",
         {.translation{10, 20, 30}, .rotation{90, 90, 90}, .scale{2, 3, 4}},
         {22, 14, 32}},
        {"x along z",
         {.translation{5, 7, 0}, .origin{10, 0, 0}, .xAxisPoint{10, 0, 5}, .xyPlanePoint{10, 3, 0}},
         {1, 9, 8}},
        {"x straight up y",
         {.translation{5, 7, 1}, .xAxisPoint{0, 2, 0}, .xyPlanePoint{1, 0, 0}},
         {8, 7, 2}},
        {"x aslant",
         {.translation{3, 0, 0}, .xAxisPoint{1, -2, 2}, .xyPlanePoint{0, 0, 1}},
         {2, 0, 5}},
        {"no frame", {.rotation = turn, .origin{-100000000, 5, 5}}, {-2, 1, 3}},
        {"no x axis", {.rotation = turn, .origin{1, 0, 0}, .xAxisPoint{1, 0, 0}}, {-1, 0, 3}},
        {"no plane",
         {.rotation = turn, .origin{1, 0, 0}, .xAxisPoint{2, 3, 7}, .xyPlanePoint{4, 9, 21}},
         {-1, 0, 3}},
        {"not a number", {.rotation = turn, .xAxisPoint{nan, 0, 0}}, {-2, 1, 3}},
        {"too large", {.rotation = turn, .origin{1e300, 0, 0}}, {-2, 1, 3}},
    };
    for (const auto& c : cases) {
        const Scene scene = load(FltFile().dof("d", c.dof).push().unitTriangle().pop());
        // If the axes cannot be formed, the turn keeps the given origin: about (1, 0, 0) the point
        // goes to (-1, 0, 3). With no frame, or one that is not finite or too large for a float,
        // it turns about zero and goes to (-2, 1, 3).
        const kxVec3 moved = scene.find<kxDCS>("d")->getMat().xformPt({1, 2, 3});
        EXPECT_TRUE(isNear(moved, c.expected)) << c.what << ": " << moved;
    }
}

TEST(RoadPaths, AreNeitherDrawnNorHitEvenAfterCleaning) {
    const Scene scene = load(FltFile().bead(92, 12, "path").push().unitTriangle().pop());
    // Cleaning leaves the Geode as the root, so the masks set for the path must have moved to it.
    // The checks below would mean little on another node.
    ASSERT_EQ(scene.outline(), "Geode");
    EXPECT_EQ(scene.root()->getTravMask(KxTraversalDraw), 0u);
    EXPECT_EQ(scene.root()->getTravMask(KxTraversalIntersect), 0u);
    EXPECT_NE(scene.root()->getTravMask(KxTraversalCull), 0u);
}

TEST(Lights, TakeColoursFromThePaletteAndTheirPlaceFromTheBead) {
    FltFile file = FltFile().unitMultiplier(2);
    // The entries are stored as 12, 10, 11, so a light that took its entry by position instead of
    // by index would get the wrong type.
    for (const int type : {2, 0, 1}) {
        BigEndianBytes entry = record(102, 240).put<int>(4, 10 + type).put<int>(88, type);
        entry.put<Floats>(40, {.1f, 0, 0})
            .put<Floats>(56, {0, .2f, 0})
            .put<Floats>(72, {0, 0, .3f});
        file.palette(entry.put<float>(132, 8).put<float>(136, 30));
    }
    const auto addLight = [&](const char* name, int index, std::uint32_t flags) {
        // The bit 0x80000000 switches a light on and 0x10000000 exports it. The light named unused
        // has only the first, so four of the five arrive.
        file.bead(101, 64, name).put<int>(16, index).put<std::uint32_t>(24, flags);
        file.put<Point>(32, {1, 2, 3}).put<float>(56, 90).put<float>(60, 30);
    };
    addLight("sun", 10, 0x90000000);
    addLight("bulb", 11, 0x10000000);
    addLight("spot", 12, 0x90000000);
    addLight("lost", 13, 0x10000000);
    addLight("unused", 14, 0x80000000);

    const Notices notices;
    const Scene scene = load(file);
    const auto lights = scene.all<kxLightSource>();
    ASSERT_EQ(lights.size(), 4u);
    const auto [x, y, z, w] = lights[0]->position;
    // Yaw 90 and pitch 30 turn the y axis to (-cos 30, 0, sin 30). The infinite light keeps this
    // as its position with w = 0, whereas the others have a real place, doubled by the multiplier.
    EXPECT_AT((kxVec3{x, y, z}), -0.86603f, 0, 0.5f);
    EXPECT_EQ(w, 0);
    EXPECT_AT(lights[0]->colors.get(KxColorAmbient), .1f, 0, 0);
    EXPECT_AT(lights[0]->colors.get(KxColorDiffuse), 0, .2f, 0);
    EXPECT_AT(lights[0]->colors.get(KxColorSpecular), 0, 0, .3f);
    EXPECT_EQ(lights[1]->position, (kxVec4{2, 4, 6, 1}));
    // Each palette entry has a cutoff of 30, but only the spot may take it.
    EXPECT_EQ(lights[1]->spotCutoff, 180);
    EXPECT_EQ(lights[2]->position, (kxVec4{2, 4, 6, 1}));
    EXPECT_AT(lights[2]->spotDirection, -0.86603f, 0, 0.5f);
    EXPECT_EQ(lights[2]->spotExponent, 8);
    EXPECT_EQ(lights[2]->spotCutoff, 30);
    EXPECT_TRUE(lights[0]->isOn && !lights[1]->isOn && !lights[3]->isOn);
    EXPECT_THAT(notices.texts(), ElementsAre("  light source indexing missing palette member",
                                             "    creating default light for lost"));
}

TEST(Lights, WhatLiesBelowOneThatIsNotExportedStaysInItsLevel) {
    const Untidied untidied;
    const Notices quiet;
    const struct {
        // The flags differ only in the export bit. Without it the light goes and b moves up beside
        // a, not below it, where it would be shifted by 5. With it a nameless Group holds the
        // light and b together.
        std::uint32_t flags;
        const char* outline;
    } cases[] = {
        {0x80000000, "Group:main.flt(SCS:a(Geode) Group:b)"},
        {0x90000000, "Group:main.flt(SCS:a(Geode) Group(LightSource:l Group:b))"},
    };
    for (const auto& c : cases) {
        FltFile file;
        file.object("a").translate({5, 0, 0}).push().unitTriangle().pop();
        file.bead(101, 64, "l").put<std::uint32_t>(24, c.flags).push().group("b").pop();
        EXPECT_EQ(load(file).outline(), c.outline);
    }
}
