/*
 * Feeds generated and hand-assembled images to the reader and looks at the outcome in two forms:
 * Loaded, with the mesh, its face counts and the end position, and Levels, whose triangles show
 * their parents and attribute indices. The CatData tests link levels by name through a key table,
 * the Externals tests spread one terrain over several files in a temporary folder, and the Merger
 * tests join levels directly. Faulty topology comes back as a raised code, and the end position
 * has to be right even then.
 */
#include <cmath>
#include <cstring>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures.h"
#include "support/bytes.h"
#include "support/keyTableWriter.h"
#include "support/tempDir.h"
#include "wvcat/catmerge.h"
#include "wvessential/wvexception.h"

namespace {

using support::catFile;
using support::catPalette;
using support::catSection;
using support::makeTerrain;
using support::record;
using testing::ElementsAre;

constexpr TIN_Id nil = TIN_NIL_TRI;

TEST(Reader, ReadsTheSectionAskedForAndTellsWhereItEnds) {
    const Terrain terrain = makeTerrain();
    // Two sections share one palette. The first has one base triangle and the second has two, so
    // the face counts tell them apart.
    const std::string first = catPalette(terrain) + catSection(terrain.part(0, 1));
    const std::string image = first + catSection(terrain, {.attributes = {.id = "second"}});

    const Loaded unnamed(image);
    EXPECT_THAT(unnamed.faceCounts(), ElementsAre(1, 4, 16));
    EXPECT_EQ(unnamed.end, first.size());

    // The start lies behind the palette, which still has to be found, since noPalette below shows
    // that there is no mesh without one.
    const Loaded second(image, {.start = first.size()});
    EXPECT_THAT(second.faceCounts(), ElementsAre(2, 8, 32));
    EXPECT_EQ(second.end, image.size());
    EXPECT_EQ(second.output.mesh, second.mesh);
    EXPECT_STREQ(second.output.catBody.data(), "second");

    EXPECT_EQ(Loaded(image, {.start = first.size() + 1}).mesh, nullptr);
    const Loaded noPalette(catSection(terrain));
    EXPECT_EQ(noPalette.mesh, nullptr);
    EXPECT_EQ(noPalette.end, catSection(terrain).size());
}

TEST(Reader, EndsWhereverTheFileIsCutOff) {
    const std::string image = catFile(makeTerrain({.levels = 2}), {.namePrefix = "a long name "});
    testing::internal::CaptureStdout();
    // The cuts at 1, 4, 7 and so on fall inside records as well as between them. Whether a mesh
    // comes out is left open, but nothing may be raised and the end may not lie beyond the cut.
    for (std::size_t size = 1; size < image.size(); size += 3) {
        const Loaded loaded(image.substr(0, size));
        ASSERT_EQ(loaded.raised, 0);
        ASSERT_LE(loaded.end, size);
    }
    testing::internal::GetCapturedStdout();
}

TEST(Reader, DropsAFaceThatIsNoTriangleAndReadsOn) {
    const auto face = [](std::vector<int> vertices) {
        support::BigEndianBytes list = record(72, 4 + 4 * vertices.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            // Corners are stored as byte offsets: vertex 3 is at 8 + 112 * 3 = 344. Index 8 gives
            // 904, just behind the eight vertices drawn below.
            list.put<std::int32_t>(4 + 4 * i, 8 + 112 * vertices[i]);
        }
        return record(5, 80).str() + record(10, 4).str() + list.str() + record(11, 4).str();
    };
    // Vertex 4 is 0.0002 away from vertex 1 and merges with it, so a face with both has a repeated
    // corner. Vertices 5, 6 and 7 have a coordinate that is NaN, infinite or too large.
    const Terrain points = drawn(
        {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {8.0002, 0}, {NAN, 1}, {1, INFINITY}, {1e300, 1}}, {});
    const std::string opening = catPalette(points) + record(115, 80).str() + record(10, 4).str() +
                                face({1, 2, 3}) + record(73, 80).str() + record(10, 4).str();
    for (const std::vector<int>& bad : std::vector<std::vector<int>>{{0, 1},
                                                                     {0, 1, 2, 3},
                                                                     {0, 1, 1},
                                                                     {0, 1, 4},
                                                                     {0, 1, 5},
                                                                     {0, 1, 6},
                                                                     {0, 1, 7},
                                                                     {0, 1, 8}}) {
        // The good face comes last, so a count of 1 shows that the bad one was dropped and that
        // reading went on. The face 1, 2, 3 in the opening is not counted either.
        const Levels levels(opening + face(bad) + face({0, 2, 3}));
        EXPECT_THAT(levels.triangleCounts(), ElementsAre(1)) << "corner " << bad.back();
        EXPECT_EQ(FltPolyArrayLength(levels.attrs.faces), 1);
    }
}

TEST(Reader, NormalsFollowTheCornersOfAClockwiseFace) {
    Terrain terrain = drawn({{0, 0}, {0, 8}, {8, 0}}, {{{0, 1, 2}}});
    // The x of a normal is the number of its vertex, which shows where each normal ends up. The
    // face is drawn clockwise and gets turned by swapping its last two corners, and the normals
    // have to swap with them.
    for (int i = 0; i < 3; ++i) terrain.vertices[i].normal = {1.0f * i, 0, 1};
    const Levels levels(catFile(terrain));
    const TIN_Tri& tri = levels.tri(0, 0);
    const auto normalX = [&](int k) { return TIN_GetNormal(levels[0], tri.normal[k])->x; };
    EXPECT_THAT(tri.vert, ElementsAre(0, 2, 1));
    EXPECT_THAT((std::array{normalX(0), normalX(1), normalX(2)}), ElementsAre(0, 2, 1));
    EXPECT_THAT(tri.morphnormal, testing::Each(nil));
}

TEST(Reader, CollectsTheAttributesOfFacesAndOfTheFirstVertexAtEachPosition) {
    // Vertices 1 and 4 are both at (8, 0), so five vertices give four entries, and the normal of
    // the later one is not taken up.
    Terrain terrain = drawn({{0, 0}, {8, 0}, {8, 8}, {0, 8}, {8, 0}}, {{{0, 1, 2}, {0, 2, 3}}});
    terrain.vertices[4].normal = {1, 0, 0};
    const Levels levels(catFile(terrain));
    EXPECT_STREQ(levels.attrs.catBody.data(), "terrain");
    EXPECT_STREQ(FltPolyArrayGet(levels.attrs.faces, levels.tri(0, 1).attrindex).data(), "f1");
    ASSERT_EQ(FltVertexIxArrayLength(levels.attrs.vertices), 4);
    EXPECT_THAT(FltVertexIxArrayGetAtIndex(levels.attrs.vertices, 2).normal, ElementsAre(0, 0, 1));
}

TEST(Reader, KeepsNoMoreThan254Levels) {
    const Levels levels(withoutData(
        drawn({{0, 0}, {8, 0}, {0, 8}}, std::vector<std::vector<Corners>>(300, {{0, 1, 2}}))));
    EXPECT_EQ(levels.tins->size(), 254u);
}

TEST(Reader, ARepeatedTriangleRaisesAndLeavesTheEndBehindTheSection) {
    Terrain terrain = makeTerrain();
    terrain.levels[1][3] = terrain.levels[1][2];
    const std::string section = catPalette(terrain) + catSection(terrain);
    // The extra record shows that the end is that of the section and not simply that of the image.
    const Loaded loaded(section + record(2, 44).str());
    EXPECT_EQ(loaded.raised, TIN_ERR_TOPOLOGY);
    EXPECT_THAT(_wvexcp_desc, testing::StartsWith("tin topology error"));
    EXPECT_EQ(loaded.end, section.size());
}

/// Three levels of two triangles that have no ground in common, so that every link is from CAT
/// data. Their names are the prefix and a number from 0 to 5.
class CatData : public testing::Test {
protected:
    // Adds an entry under the next key: 24 bytes with the four children at bytes 4 to 19, then the
    // name of the face. A child is the place of another entry in the list, counted from 0, and -1
    // is an empty slot.
    void list(const std::string& name, std::array<std::int32_t, 4> children = {-1, -1, -1, -1}) {
        support::BigEndianBytes value(24);
        table.addText(nextKey++, 0,
                      value.put<decltype(children)>(4, children).addBytes(name).str());
    }

    std::string image() const {
        std::vector<std::array<double, 2>> points;
        // Raises every third point by 1, so triangle n is a sliver from x = 30n to 30n + 20, with
        // a gap of 10 before the next.
        for (int i = 0; i < 18; ++i) points.push_back({10.0 * i, 1.0 * (i % 3 == 2)});
        const Terrain terrain =
            drawn(points,
                  {{{0, 1, 2}, {3, 4, 5}}, {{6, 7, 8}, {9, 10, 11}}, {{12, 13, 14}, {15, 16, 17}}});
        return catFile(terrain, {.withData = false,
                                 .ancillary = table.catRecords(),
                                 .namePrefix = prefix,
                                 .revision = revision});
    }

    /// Of the four triangles of the finer levels.
    static std::vector<TIN_Id> parentsIn(const std::string& image) {
        // Faces 0 and 1 are at level 0, 2 and 3 at level 1, 4 and 5 at level 2. A parent is an
        // index within the level above, so 1 means face 1 for faces 2 and 3, but face 3 for faces
        // 4 and 5.
        const Levels levels(image);
        return {levels.tri(1, 0).parent, levels.tri(1, 1).parent, levels.tri(2, 0).parent,
                levels.tri(2, 1).parent};
    }

    support::KeyTableWriter table{116};
    int nextKey = 0;
    std::string prefix = "f";
    int revision = 1570;
};

TEST_F(CatData, NamesChildrenByTheirPlaceInTheListUnlessItIsIgnored) {
    prefix = "a long ID ";
    // The list gets the faces 1, 3, 2, 4 at places 0 to 3. Face 1 names places 2 and 1, which are
    // faces 2 and 3, and face 3 names place 3, which is face 4. Nobody names face 5.
    list(prefix + "1", {-1, 2, -1, 1});
    table.addEntry(nextKey++, 1, 0);  // of another type, so it takes no place
    list(prefix + "3", {3, -1, -1, -1});
    list(prefix + "2");
    list(prefix + "4");
    EXPECT_THAT(parentsIn(image()), ElementsAre(1, 1, 1, nil));

    // The switch is global, so it has to go back to 0 before other tests run.
    catio_ignore_cat_data = 1;
    EXPECT_THAT(parentsIn(image()), testing::Each(nil));
    catio_ignore_cat_data = 0;
}

TEST_F(CatData, AChildIsSkippedUnlessItIsOnTheNextLevelAndStillFree) {
    // Only 2 is good. 1 is on the same level, 4 is two levels down and 0 is f0 itself. For f1, 2
    // is already taken, 6 names no face, 99 is past the list and -7 is negative.
    list("f0", {2, 1, 4, 0});
    list("f1", {2, 6, 99, -7});
    list("f2");
    list("f3");
    list("f4", {5, 0, -1, -1});
    list("f5");
    list("no such face", {3, -1, -1, -1});
    // A second entry for f0 does not count, or f3 would get a parent.
    list("f0", {3, -1, -1, -1});
    EXPECT_THAT(parentsIn(image()), ElementsAre(0, nil, nil, nil));
}

TEST_F(CatData, ANameThatTwoFacesShareMeansTheFirst) {
    list("f0", {1, -1, -1, -1});
    list("f2");
    std::string bytes = image();
    // Renames the second face of level 1 in place. Both names have two characters, so the bytes
    // behind them do not move.
    bytes.replace(bytes.rfind("f3"), 2, "f2");
    EXPECT_THAT(parentsIn(bytes), ElementsAre(0, nil, nil, nil));
}

TEST_F(CatData, OldRevisionsHaveNoMoreThan65536Keys) {
    list("f0", {1, 2, -1, -1});
    // Fills keys 1 to 65534 with entries that take no place in the list. That puts f2 at key 65535
    // and f3 at 65536, the first key past the limit.
    for (; nextKey < 65535; ++nextKey) table.addEntry(nextKey, 1, 0);
    list("f2");
    list("f3");
    for (const int whole : {1541, 1551}) {
        revision = whole;
        EXPECT_THAT(parentsIn(image()), ElementsAre(0, 0, nil, nil));
    }
    // 1550 loses f3 while 1541 and 1551 keep it, so the limit does not hold for every revision
    // below some number.
    revision = 1550;
    EXPECT_THAT(parentsIn(image()), ElementsAre(0, nil, nil, nil));
}

class Externals : public testing::Test {
protected:
    void SetUp() override { folder = dir.path(); }

    // Fills in the path even for the refused name, so that the return value of 0 alone keeps that
    // file out. The folder is static because a plain function pointer carries no object.
    static int findFile(const char* name, const char* extra, char* path, int mode) {
        EXPECT_STREQ(extra, "");
        EXPECT_EQ(mode, 4);
        std::strcpy(path, (folder + "/" + name).c_str());
        return std::strcmp(name, "refused.flt") != 0;
    }

    std::string piece(int first, int count, std::vector<std::string> externals = {}) const {
        return catFile(terrain.part(first, count), {.externals = externals});
    }

    static inline std::string folder;
    const support::TempDir dir;
    const Terrain terrain = makeTerrain({2, 2, 3, 0.7, 0.2});
};

TEST_F(Externals, ATerrainInSeveralFilesMergesIntoOne) {
    // Base triangles 0 and 1 are in the image, 2 and 3 in a.flt, 4 in b.flt and 5 to 7 in c.flt.
    // b.flt is reached only through a.flt.
    dir.write("a.flt", piece(2, 2, {"b.flt"}));
    dir.write("b.flt", withoutData(terrain.part(4, 1)));
    dir.write("c.flt", piece(5, 3));
    const std::string image = piece(0, 2, {"a.flt", "c.flt"});

    const Levels levels(image, findFile);
    expectHierarchyOf(terrain, levels);
    // Triangle 7 comes from c.flt, and triangles from external files have no attributes here.
    EXPECT_EQ(levels.tri(0, 7).attrindex, nil);

    const Loaded merged(image, {.findFile = findFile}), whole(catFile(terrain));
    expectWholeTrees(*merged.mesh);
    EXPECT_EQ(merged.faceCounts(), whole.faceCounts());
    // Merging may number points and normals in another order than a single read, so they are
    // compared as multisets, which ignore order but still count duplicates.
    const auto sorted = [](const CatPoint* first, int count) {
        return std::multiset<CatPoint>(first, first + count);
    };
    const CatMesh &a = *merged.mesh, &b = *whole.mesh;
    EXPECT_EQ(sorted(a.refPoints, a.numPoints), sorted(b.refPoints, b.numPoints));
    EXPECT_EQ(sorted(a.normals, a.numNormals), sorted(b.normals, b.numNormals));
    EXPECT_EQ(sorted(a.refNormals, a.numNormals), sorted(b.refNormals, b.numNormals));
}

TEST_F(Externals, WithoutACallbackTheNameIsThePathAndLevelsAreAddedAsNeeded) {
    const std::string path = dir.write("all.flt", catFile(terrain));
    expectHierarchyOf(terrain, Levels(catFile({}, {.externals = {path + "?", path}})));
}

TEST_F(Externals, FilesThatAreMissingOrWereMetBeforeAreIgnored) {
    // self.flt is a copy of the image and refused.flt holds the whole terrain, so merging either
    // would overlap triangles that are already there.
    const std::string image = piece(0, 2, {"self.flt", "missing.flt", "refused.flt", ".", "a.flt"});
    dir.write("self.flt", image);
    dir.write("refused.flt", piece(0, 8));
    // a.flt names itself in another spelling, and b.flt names it back. Unless files are recognised
    // as met, reading would go round in circles.
    dir.write("a.flt", piece(2, 2, {"./a.flt", "b.flt", "b.flt"}));
    dir.write("b.flt", piece(4, 4, {"a.flt", "self.flt"}));
    expectHierarchyOf(terrain, Levels(image, findFile));
}

TEST_F(Externals, AnOverlapInOrBetweenFilesRaises) {
    Terrain faulty = terrain.part(2, 2);
    faulty.levels[0][1] = faulty.levels[0][0];
    dir.write("faulty.flt", catFile(faulty));
    dir.write("overlapping.flt", piece(1, 2));
    for (const char* name : {"faulty.flt", "overlapping.flt"}) {
        const std::string image = piece(0, 2, {name});
        const Loaded loaded(image, {.findFile = findFile});
        EXPECT_EQ(loaded.raised, TIN_ERR_TOPOLOGY) << name;
        // The end refers to the main image, where four bytes follow the section, even when the
        // fault is inside the external file.
        EXPECT_EQ(loaded.end, image.size() - 4) << name;
    }
}

TEST(Merger, KeepsTheLinksOfLinkedLevels) {
    const Terrain terrain = makeTerrain({.columns = 2, .splitChance = 0.6});
    const Levels source(catFile(terrain)), copy(catFile({}));
    CATMERGE_MergeContents(copy.tins, source.tins);
    expectHierarchyOf(terrain, copy);
    const Terrain::Triangle& base = terrain.levels[0][0];
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(copy.splitOf(terrain, 0, base.corners[k], base.corners[(k + 1) % 3]),
                  copy.vertexId(terrain, base.splits[k]));
    }
}

TEST(Merger, LeavesOutATriangleWhoseCornersMergeInTheDestination) {
    // Two corners of the source are 0.0014 apart and stay distinct there, but each is 0.0007 from
    // (0, 0) in the destination and merges with it. That leaves a triangle with two equal corners.
    const Levels destination(catFile(drawn({{0, 0}, {8, 0}, {0, 8}}, {{{0, 1, 2}}})));
    const Levels source(catFile(drawn({{-0.0007, 0}, {0.0007, 0}, {0, -8}}, {{{0, 1, 2}}})));
    ASSERT_THAT(source.triangleCounts(), ElementsAre(1));
    CATMERGE_MergeContents(destination.tins, source.tins);
    EXPECT_THAT(destination.triangleCounts(), ElementsAre(1));
}

}  // namespace
