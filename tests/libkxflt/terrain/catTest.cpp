/*
 * Checks how CAT terrain sections of a flt file become kxASD nodes: their faces, vertices, ranges,
 * colour and state, and the warnings for what is left out. makeTerrain gives a regular mesh in
 * which each level splits a face in four, while drawn takes points and the corner indices of each
 * level for irregular ones. fileWith wraps a terrain in a file, and the tests inspect the loaded
 * nodes together with the captured notices. Minimum ranges and environment variables outlast a
 * single load, so the range tests depend on what ran before or clean up after themselves.
 */
#include <algorithm>
#include <sstream>

#include <gmock/gmock.h>

#include "kx/texture.h"
#include "libkxflt/fltStates.h"
#include "libkxflt/terrain/kxdTerrain.h"
#include "support/command.h"
#include "support/rgbImage.h"

namespace {

using namespace support;
using testing::ElementsAre;
using testing::HasSubstr;

/// The terrain, with a triangle behind its section.
FltFile fileWith(const Terrain& terrain, const CatOptions& options = {}, int revision = 1570) {
    // The triangle behind the section lets a test see that loading goes on after a section that
    // gives no node.
    return FltFile(revision).push().terrain(terrain, options).triangleObject("behind").pop();
}

/// Each face as its level, its corners by x and then y, and the faces that it leads to.
std::vector<std::string> facesOf(const kxASD& asd) {
    std::vector<std::string> faces;
    for (const kxASDFace& face : asd.faces()) {
        // Sorting makes the text independent of the corner a face starts with. A negative child
        // means none, and the others are indices into the returned list.
        kxASD::Triangle corners = asd.cornersOf(face).value();
        std::ranges::sort(corners, {}, [](const kxVec3& c) { return std::pair(c.x, c.y); });
        std::ostringstream text;
        text << face.level;
        for (const kxVec3& corner : corners) text << " (" << corner.x << ',' << corner.y << ')';
        text << " ->";
        for (const int child : face.child) {
            if (child >= 0) text << ' ' << child;
        }
        faces.push_back(text.str());
    }
    return faces;
}

// The reference points into the node's own table and must not outlive the node.
const kxASDShading& shadingOf(const kxASD* asd) {
    void* table;
    kxGetASDAttr(asd, KxASDOverallAttr, nullptr, nullptr, &table);
    return *static_cast<kxASDShading*>(table);
}

TEST(Cat, KxloadShowsTheLevelsAndFacesAndWhatLiesBehindTheSection) {
    const Terrain slope = makeTerrain({.height = [](double x, double) { return x / 8; }});
    // The matrix moves the terrain by 100 in x, so its 64 units end at 164. The minimum stays at 0
    // because the triangle behind is not moved. The 42 faces are 2 + 8 + 32 over three levels.
    const std::string matrix = record(49, 68)
                                   .put<FltMatrix>(4, {1, 0, 0, 0, 0, 1, 0, 0,  //
                                                       0, 0, 1, 0, 100, 0, 0, 1})
                                   .str();
    const TempDir dir;
    const Outcome outcome =
        runKxload(dir.write("a.flt", fileWith(slope, {.ancillary = matrix}).bytes()));
    EXPECT_EQ(outcome.errors, "");
    EXPECT_THAT(outcome.output, HasSubstr("kxSCS translation=100,0,0\n"
                                          "    kxASD \"terrain\" levels=3 faces=42\n"));
    EXPECT_THAT(outcome.output, HasSubstr("triangles=1 lines=0 points=0 terrain=42 "
                                          "min=0,0,0 max=164,64,8\n"));
}

TEST(Cat, TheTablesHoldTheMeshInTheUnitsAskedFor) {
    Terrain terrain = makeTerrain({.levels = 2, .height = [](double x, double) { return x * x; }});
    terrain.levels[0][1].hidden = true;
    const Notices notices(KxNotifyInfo);
    // A multiplier of -2 divides by two: the side of 64 becomes 32, and the greatest height of 64
    // * 64 = 4096 becomes 2048.
    const Scene scene = load(fileWith(terrain).unitMultiplier(-2));
    const kxASD* asd = scene.find<kxASD>("terrain");
    ASSERT_TRUE(asd);
    EXPECT_TRUE(notices.contains("    CATs:                      1"));
    EXPECT_TRUE(notices.contains("    ASDs:                      1"));

    EXPECT_EQ(asd->numBaseFaces, 2);
    EXPECT_EQ(asd->maxMorphDepth, 2);
    EXPECT_EQ(kxGetASDBBox(asd).max, (kxVec3{32, 32, 2048}));
    ASSERT_EQ(asd->faces().size(), 10u);
    EXPECT_EQ(asd->faces()[0].mask, 0);
    EXPECT_EQ(asd->faces()[1].mask, KxASDFaceHidden);

    const kxASDFace& base = asd->faces()[0];
    for (const int child : base.child) EXPECT_EQ(asd->faces()[child].level, 1);
    const kxASD::Triangle corners = *asd->cornersOf(base);
    for (int k = 0; k < 3; ++k) {
        // refvert[k] splits the edge from corner k to the next, and adding its morph puts it back
        // on the middle of that edge. On an edge from x = 0 to 32 the ends are 0 and 2048 high and
        // the middle 1024, but the vertex itself lies at 512, so its morph is 512 in z.
        const kxASDVert& split = asd->vertices()[base.refvert[k]];
        EXPECT_EQ(split.id, base.refvert[k]);
        EXPECT_EQ(split.position + split.morph, (corners[k] + corners[(k + 1) % 3]) / 2);
    }
}

TEST(Cat, ASectionThatGivesNoNodeIsPassedOverAndLeavesNothing) {
    Terrain repeated = makeTerrain();
    // The same triangle twice in one level breaks the topology, which gives the single warning
    // expected below.
    repeated.levels[1].push_back(repeated.levels[1][0]);
    const FltFile broken = fileWith(repeated);
    const FltFile notDrawn = fileWith(makeTerrain(), {.attributes = {.drawType = 0}});
    // A first load makes the allocations that last beyond a scene, so that the count taken next
    // can be compared with the one at the end. The scenes in the loop are freed before that.
    load(notDrawn);
    const std::size_t before = kxGetNumAllocations();

    const Notices notices;
    for (const FltFile& file : {broken, notDrawn}) {
        const Scene scene = load(file);
        EXPECT_TRUE(scene.all<kxASD>().empty());
        EXPECT_EQ(scene.triangles().size(), 1u);
    }
    ASSERT_EQ(notices.all().size(), 1u);
    EXPECT_EQ(notices.all()[0].level, KxNotifyWarning);
    EXPECT_THAT(notices.all()[0].text, HasSubstr("not loaded: tin topology error"));
    EXPECT_EQ(kxGetNumAllocations(), before);
}

TEST(Cat, FacesThatNoBaseFaceLeadsToAreKeptAndCountedAtTheirLevel) {
    // Level 1 splits the first triangle in three at a point inside it, on none of its edges, and
    // one of the three is left without a parent. Level 2 splits that one at its middles, and what
    // lies on a face left out is not counted again.
    const Terrain terrain =
        drawn({{0, 0}, {8, 0}, {8, 8}, {0, 8}, {6, 2}, {7, 1}, {8, 4}, {7, 5}},
              {{{0, 1, 2}, {0, 2, 3}},
               {{0, 1, 4}, {4, 1, 2}, {0, 4, 2}, {0, 2, 3}},
               {{0, 1, 4}, {4, 5, 7}, {5, 1, 6}, {7, 6, 2}, {5, 6, 7}, {0, 4, 2}, {0, 2, 3}}});
    Terrain twoLevels = terrain;
    twoLevels.levels.pop_back();
    const Database database;
    const auto warning = [](const std::string& file, const char* faces, const char* them) {
        return "  CAT terrain in " + file + ": level 1 has " + faces +
               " that no coarser face leads to; " + them;
    };
    const char* it = "it is not drawn, nor what lies on it";

    Notices notices(KxNotifyWarning);
    database.add("two.flt", fileWith(twoLevels));
    const Scene scene = database.load("two.flt");
    EXPECT_THAT(notices.texts(), ElementsAre(warning("two.flt", "1 face", it)));
    // Face 3 is the one without a parent: it stays in the table, but face 0 leads only to 2 and 4.
    // The last triangle of level 1 repeats base face 1 and is not stored again.
    EXPECT_THAT(
        facesOf(*scene.all<kxASD>().at(0)),
        ElementsAre("0 (0,0) (8,0) (8,8) -> 2 4", "0 (0,0) (0,8) (8,8) ->",
                    "1 (0,0) (6,2) (8,0) ->", "1 (6,2) (8,0) (8,8) ->", "1 (0,0) (6,2) (8,8) ->"));

    notices.clear();
    database.add("three.flt", fileWith(terrain));
    // Two base faces, three of level 1 and the four that split the orphan make 9. The triangles
    // that level 2 merely repeats add nothing, and the warning still counts one face.
    EXPECT_EQ(database.load("three.flt").all<kxASD>().at(0)->faces().size(), 9u);
    EXPECT_THAT(notices.texts(), ElementsAre(warning("three.flt", "1 face", it)));

    // A face that has four children already cannot lead to a fifth and a sixth.
    const Terrain fan =
        drawn({{0, 0}, {8, 0}, {8, 8}, {0, 8}, {4, 0}, {8, 4}, {4, 4}, {5, 2.5}},
              {{{0, 1, 2}, {0, 2, 3}},
               {{0, 4, 6}, {4, 1, 5}, {6, 5, 2}, {4, 5, 7}, {5, 6, 7}, {6, 4, 7}, {0, 2, 3}}});
    notices.clear();
    database.add("fan.flt", fileWith(fan));
    testing::internal::CaptureStderr();
    // Two base faces and the six of the fan make 8. Four of the six find a place as children and
    // two are left over, which both stderr and the warning report.
    EXPECT_EQ(database.load("fan.flt").all<kxASD>().at(0)->faces().size(), 8u);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Couldn't reconstruct CAT!"));
    EXPECT_THAT(notices.texts(), ElementsAre(warning("fan.flt", "2 faces",
                                                     "they are not drawn, nor what lies on them")));

    // Hidden ground beside the terrain has no parent, and neither has the hidden ground on it.
    Terrain beside = drawn({{0, 0}, {8, 0}, {2, 2}, {0, 8}, {4, 0}, {3.3, 3.3}},
                           {{{0, 1, 2}, {0, 2, 3}},
                            {{0, 4, 2}, {4, 1, 2}, {0, 2, 3}, {1, 3, 2}},
                            {{0, 4, 2}, {4, 1, 2}, {0, 2, 3}, {1, 3, 5}, {3, 2, 5}, {2, 1, 5}}});
    beside.levels[1][3].hidden = true;
    // These three split the hidden triangle of level 1. Hidden ground without a parent is no loss
    // to the picture, so no warning may come.
    for (const int split : {3, 4, 5}) beside.levels[2][split].hidden = true;
    notices.clear();
    database.add("beside.flt", fileWith(beside));
    EXPECT_EQ(database.load("beside.flt").all<kxASD>().size(), 1u);
    // A terrain that is not drawn is not converted, and has nothing to say of its faces.
    EXPECT_TRUE(load(fileWith(twoLevels, {.attributes = {.drawType = 0}})).all<kxASD>().empty());
    EXPECT_THAT(notices.texts(), ElementsAre());
}

TEST(Cat, LevelsThatTheMeshLeavesOutAreNamedWithThoseThatAreKeptAndWhy) {
    // Each level splits an edge of the one before. Ground far from the rest has no parent, and so
    // its level does not fit the one before; hidden, it has no face either.
    using Corners = std::array<int, 3>;
    const std::vector<std::array<double, 2>> points{{0, 0}, {8, 0},  {8, 8},  {0, 8}, {4, 0},
                                                    {6, 0}, {20, 0}, {24, 0}, {20, 4}};
    const std::vector<Corners> first{{0, 1, 2}, {0, 2, 3}}, second{{0, 4, 2}, {4, 1, 2}, {0, 2, 3}},
        third{{0, 4, 2}, {4, 5, 2}, {5, 1, 2}, {0, 2, 3}}, far{{6, 7, 8}},
        secondAndFar{{0, 4, 2}, {4, 1, 2}, {0, 2, 3}, {6, 7, 8}};
    // Replaces the whole level by one face with four corners, which does not count as a triangle
    // to draw.
    const auto withQuadrilateral = [](Terrain terrain, int level) {
        terrain.levels[level] = {{.corners = {0, 1, 2}, .fourthCorner = 3}};
        return terrain;
    };
    const auto hidden = [](Terrain terrain, int level) {
        for (Terrain::Triangle& triangle : terrain.levels[level]) triangle.hidden = true;
        return terrain;
    };
    const std::string failure = "Couldn't reconstruct CAT!\n";
    // levels is the number of ranges that the node keeps, and an empty warning means no notice at
    // all. A gap ends the mesh: with level 1 empty, level 2 goes too, although it would fit level
    // 0. A level that does not fit also prints the failure to stderr, and the level before it is
    // the last one kept. Where hidden far ground comes with a level that otherwise fits, the
    // failure is printed but the level stays. A last level that repeats the one before is dropped
    // in silence, since it adds no face.
    const struct {
        const char* shape;
        Terrain terrain;
        std::size_t levels;
        std::string errors, warning;
    } cases[] = {
        {"an empty level between two", drawn(points, {first, {}, second}), 1, "",
         "levels 1 to 2 are left out, as level 1 has no triangles to draw; it keeps level 0"},
        {"hidden ground behind an empty level", hidden(drawn(points, {first, {}, second}), 2), 1,
         "", "levels 1 to 2 are left out, as level 1 has no triangles to draw; it keeps level 0"},
        {"a level of one quadrilateral between two",
         withQuadrilateral(drawn(points, {first, first, second}), 1), 1, "",
         "levels 1 to 2 are left out, as level 1 has no triangles to draw; it keeps level 0"},
        {"a level of far hidden ground between two",
         hidden(drawn(points, {first, second, far, third}), 2), 2, failure,
         "levels 2 to 3 are left out, as level 2 does not fit level 1; it keeps levels 0 to 1"},
        {"a last level of far hidden ground", hidden(drawn(points, {first, far}), 1), 1, failure,
         "level 1 is left out, as level 1 does not fit level 0; it keeps level 0"},
        {"an empty level behind one that does not fit",
         hidden(drawn(points, {first, secondAndFar, {}, third}), 1), 2, failure,
         "levels 2 to 3 are left out, as level 2 has no triangles to draw; it keeps levels 0 to 1"},
        {"levels that fit", drawn(points, {first, second, third}), 3, "", ""},
        {"a last level that repeats the one before", drawn(points, {first, second, second}), 2, "",
         ""},
    };
    for (const auto& c : cases) {
        const Notices notices(KxNotifyWarning);
        // The capture has to end before the next case starts one, as only one can run at a time.
        testing::internal::CaptureStderr();
        const Scene scene = load(fileWith(c.terrain));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors) << c.shape;
        EXPECT_EQ(scene.all<kxASD>().at(0)->ranges().size(), c.levels) << c.shape;
        const std::string warning = "  CAT terrain in main.flt: " + c.warning + "\n";
        EXPECT_EQ(notices.text(), c.warning.empty() ? "" : warning) << c.shape;
    }
}

TEST(Cat, SectionsMayShareTheVerticesOfThePalette) {
    // x - y is 0 on the diagonal, so one half lies between 0 and 64 and the other between -64 and
    // 0. Adding the two boxes gives 64 and -64 whichever half comes first. Each half has 1 + 4 +
    // 16 = 21 faces and 5 + 4 + 3 + 2 + 1 = 15 vertices.
    const Terrain whole = makeTerrain({.height = [](double x, double y) { return x - y; }});
    const std::string other = catSection(whole.part(1, 1));
    const Scene scene = load(
        FltFile().push().terrain(whole.part(0, 1)).raw(BigEndianBytes().addBytes(other)).pop());
    const auto halves = scene.all<kxASD>();
    ASSERT_EQ(halves.size(), 2u);
    for (const kxASD* half : halves) {
        EXPECT_EQ(half->faces().size(), 21u);
        EXPECT_EQ(half->vertices().size(), 15u);
    }
    EXPECT_EQ(halves[0]->ownBox().max.z + halves[1]->ownBox().max.z, 64);
    EXPECT_EQ(halves[0]->ownBox().min.z + halves[1]->ownBox().min.z, -64);
}

TEST(Cat, ExternalSectionsAreFoundOnTheSearchPath) {
    const Terrain whole = makeTerrain();
    const Database database;
    database.add("east.flt", catFile(whole.part(1, 1)));
    // Unlike two sections in one file, a section and its external part make a single node, with 21
    // + 21 faces.
    const Scene scene = database.load(fileWith(whole.part(0, 1), {.externals = {"east.flt"}}));
    ASSERT_EQ(scene.all<kxASD>().size(), 1u);
    EXPECT_EQ(scene.all<kxASD>()[0]->faces().size(), 42u);
}

TEST(Cat, SectionsCannotReadOneFileWithoutEnd) {
    const Terrain whole = makeTerrain({.levels = 1});
    const Database database;
    // The padding makes each read cost over 1 MiB, so 400 sections ask for more than 400 MiB from
    // one small set of files. The limit must therefore count every read, not every distinct file.
    database.add("east.flt", catFile(whole.part(1, 1)) + std::string(1 << 20, '\0'));
    FltFile file;
    for (int i = 0; i < 400; ++i) file.terrain(whole.part(0, 1), {.externals = {"east.flt"}});
    const Notices notices;
    EXPECT_FALSE(database.load(file));
    EXPECT_TRUE(notices.contains("  database expands beyond"));
}

TEST(Cat, TheRecordGivesTheColourAndTheStateInBothLayouts) {
    constexpr kxVec4 white{1, 1, 1, 1};
    constexpr kxVec4 black{0, 0, 0, 1};
    constexpr kxVec4 green{0, 1, 0, 1};
    // The meaning of 0 depends on the revision. At 1540 it stands for no colour and gives white.
    // At 1560 it is entry 0 at intensity 0, red darkened to black, and -1 stands for no colour.
    const struct {
        int revision;
        bool isShort;
        int color;
        kxVec4 expected;
    } cases[] = {{1540, true, colorIndex(1), green},
                 {1540, false, colorIndex(1), green},
                 {1540, false, 0, white},
                 {1560, false, 0, black},
                 {1560, false, -1, white}};
    const Database database;
    database.add("grass.rgb", RgbImage::filled(2, 2, {0, 99, 0}).verbatim());
    database.add("grass.rgb.attr", FltTextureAttributes().bytes().str());
    for (const auto& c : cases) {
        const CatAttributes attributes{.texture = 3, .color1 = c.color, .shortLayout = c.isShort};
        const Scene scene =
            database.load(fileWith(makeTerrain(), {.attributes = attributes}, c.revision)
                              .colors({{255, 0, 0}, {0, 255, 0}})
                              .texture(3, "grass.rgb"));
        const kxASD* asd = scene.all<kxASD>().at(0);
        EXPECT_EQ(shadingOf(asd).color, c.expected) << c.revision << ' ' << c.color;
        const auto* texture =
            kx::cast<kxTexture>(kxGetGStateAttr(kxGetASDGStates(asd)[0], KxStateAttrTexture));
        ASSERT_TRUE(texture);
        EXPECT_THAT(kxGetTexName(texture), HasSubstr("grass.rgb"));
    }
}

TEST(Cat, ATerrainSharesTheStateOfAFaceThatLooksTheSame) {
    // Terrains and faces number their draw types differently: 1 for a terrain matches 0 for a
    // face, and 2 matches 3.
    const struct {
        CatAttributes terrain;
        FltFace face;
    } cases[] = {{{.drawType = 1}, {.drawType = 0}},
                 {{.drawType = 2}, {.drawType = 3}},
                 {{.material = 1}, {.material = 1}},
                 {{.surfaceMaterial = 9}, {.surfaceCode = 9}},
                 {{.detailTexture = 1, .texture = 0}, {.texture = 0, .detail = 1}}};
    const Database database;
    for (const char* name : {"base.rgb", "detail.rgb"}) {
        database.add(name, RgbImage::filled(2, 2, {0, 99, 0}).verbatim());
    }
    const ScopedMode byFeature(flt::mode::sortFeature, 1);
    const FreshPalette palette;
    const Notices notices;
    for (const auto& c : cases) {
        FltFile file;
        file.materials({{}, {.alpha = 0.5f}}).texture(0, "base.rgb").texture(1, "detail.rgb");
        file.terrain(makeTerrain({.levels = 1}), {.attributes = c.terrain});
        const Scene scene = database.load(withFaces(file, {c.face}));
        // Compares addresses, so an equal copy of the state would fail.
        EXPECT_EQ(kxGetASDGStates(scene.all<kxASD>().at(0))[0], statesOf(scene).at(0))
            << "case " << &c - cases;
    }
    // The palette lives through all cases, so one state for each of them means that no terrain or
    // face added a second.
    EXPECT_EQ(kxGetNum(palette.gstates()), std::ssize(cases));
}

TEST(Cat, AnUnknownScalerIsReportedForEachTerrain) {
    const ScopedMode scaler(flt::mode::catScaler, 7);
    const Notices notices;
    const Terrain terrain = makeTerrain();
    const Scene scene = load(FltFile().push().terrain(terrain).terrain(terrain).pop());
    // The unknown value does not stop the loading: both terrains are still there.
    EXPECT_EQ(scene.all<kxASD>().size(), 2u);
    EXPECT_EQ(notices.count("  unknown CAT scalar, using LOD_SCALE"), 2);
}

// The larger terrain here is the largest of all tests, since the minimum lasts for the process.
TEST(TerrainRanges, HalveFromTwiceTheLargestTerrainSoFar) {
    const Notices notices(KxNotifyDebug);
    const Scene scene = load(FltFile()
                                 .push()
                                 .terrain(makeTerrain({.levels = 1, .cellSize = 5000}))
                                 .terrain(makeTerrain({.levels = 4}))
                                 .pop());
    using Range = kxASDLODRange;
    // The first terrain's size of 5000, doubled, sets the minimum of 10000, and the much smaller
    // second terrain has to use it too. Its levels start at 10000, 10000, 5000 and 2500, and from
    // level 1 on the second number is 0.6 of the first. The notice comes once, as the second
    // terrain does not raise the minimum.
    const auto ranges = scene.all<kxASD>().at(1)->ranges();
    EXPECT_THAT(
        std::vector(ranges.begin(), ranges.end()),
        ElementsAre(Range{10000, 0}, Range{10000, 6000}, Range{5000, 3000}, Range{2500, 1500}));
    EXPECT_EQ(notices.count("  Increasing ASD minimum LOD range"), 1);
    EXPECT_EQ(kxdGetNumTerrainLOD(nullptr), 0);
}

TEST(TerrainRanges, TheEnvironmentAsksForClipRings) {
    for (const auto& [value, rings] : {std::pair{"", -1}, {"0", 0}, {"5 rings", 5}}) {
        // The variable is read anew for each load. Only the leading number counts, so "5 rings"
        // gives 5, and an empty value gives -1 rather than 0.
        setenv("_KXASD_CLIPRINGS", value, 1);
        EXPECT_EQ(load(fileWith(makeTerrain())).all<kxASD>().at(0)->clipRings, rings);
    }
    // Later tests in the same process would otherwise load their terrains with 5 rings.
    unsetenv("_KXASD_CLIPRINGS");
}

}  // namespace
