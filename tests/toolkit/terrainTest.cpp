/*
 * Drops points onto small triangle terrains and checks where they land, then checks an engine that
 * sums floats between fluxes. blockOf() copies tables into the shared arena, terrainOf() installs
 * vertices and faces, and addQuery() adds a query whose results go to a flux that pointsIn()
 * reads. Tests read the same flux again after setVertices() has swapped the vertices, because
 * results must follow the terrain. Apart from that swap no table is freed here; the tests that
 * count allocations show that tables go with their owners.
 */
#include <gtest/gtest.h>

#include "kx/engine.h"
#include "kx/terrain.h"
#include "support/notices.h"
#include "support/scene.h"

namespace {

using namespace support;

constexpr kxVec3 down{0, 0, -1};

template <class T>
T* blockOf(const std::vector<T>& values) {
    T* block = static_cast<T*>(kxMalloc(values.size() * sizeof(T), kxGetSharedArena()));
    std::ranges::copy(values, block);
    return block;
}

/// Its links name nothing that exists.
kxASDFace face(int level, std::array<int, 3> corners) {
    kxASDFace result{};
    result.level = level;
    result.vert = corners;
    // One index far too large and one negative. Finding the finest face must therefore rest on
    // level and corners alone: the finer face of ridgeFaces is nobody's child.
    result.child = {1 << 30, -7, KxASDNone, KxASDNone};
    return result;
}

void setVertices(kxASD& terrain, const std::vector<kxVec3>& positions) {
    std::vector<kxASDVert> vertices(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) vertices[i].position = positions[i];
    // Takes over the old table and lets go of it at the end of the function, when the terrain
    // already has the new one.
    const kx::Owned<kxASDVert> before(terrain.vertices().data());
    kxASDAttr(&terrain, KxASDVertices, KxASDVertexIds, static_cast<int>(vertices.size()),
              blockOf(vertices));
}

kx::Ref<kxASD> terrainOf(const std::vector<kxVec3>& positions,
                         const std::vector<kxASDFace>& faces) {
    kx::Ref terrain = kxNewASD();
    setVertices(*terrain, positions);
    kxASDAttr(terrain.get(), KxASDFaces, KxASDPlain, static_cast<int>(faces.size()),
              blockOf(faces));
    return terrain;
}

/// A level triangle at `height`, with a finer face that rises by 8 over the half nearer to y = 0.
std::vector<kxVec3> ridge(float height) {
    return {{0, 0, height}, {8, 0, height}, {0, 8, height}, {4, 4, height + 8}};
}
const std::vector<kxASDFace> ridgeFaces{face(0, {0, 1, 2}), face(1, {0, 1, 3})};

kxFlux* addQuery(kxASD& terrain, const std::vector<kxVec3>& points, kxVec3 direction = down) {
    kxFlux* results = kxNewFlux(points.size() * sizeof(kxVec3), KxFluxDefaultBuffers, kxHeap);
    // The parentheses matter: they make one copy of the direction per point, so that both arrays
    // have the same length.
    kxASDAddQueryArray(&terrain, blockOf(points), blockOf(std::vector(points.size(), direction)),
                       static_cast<int>(points.size()), KxASDQueryPosition, results);
    // The caller gets a plain pointer, good only while the terrain, or a clone of it, still has
    // the query.
    return results;
}

std::vector<kxVec3> pointsIn(const kxFlux* flux) {
    const auto* points = static_cast<const kxVec3*>(flux->getCurData());
    return {points, points + flux->getDataSize() / sizeof(kxVec3)};
}

TEST(Terrain, PointsGoOntoTheFinestFaceOnTheirLineAndFollowChanges) {
    const auto terrain = terrainOf(ridge(10), ridgeFaces);
    const kxFlux* results = addQuery(*terrain, {{4, 1, 99}, {4, 2, -99}, {1, 4, 0}, {9, 9, 3}});
    // The finer face has z = 10 + 2y, so y = 1 gives 12 and y = 2 gives 14, the latter from below
    // although the direction is down. (1, 4) lies only on the coarse face, and (9, 9) meets
    // nothing and stays as it was.
    EXPECT_EQ(pointsIn(results),
              (std::vector<kxVec3>{{4, 1, 12}, {4, 2, 14}, {1, 4, 10}, {9, 9, 3}}));
    // Two steps along (1, 0, -1) lead from (-1, 5, 12) to the coarse face at z = 10.
    EXPECT_EQ(pointsIn(addQuery(*terrain, {{-1, 5, 12}}, {1, 0, -1}))[0], (kxVec3{1, 5, 10}));

    addQuery(*terrain, {{4, 2, 0}});
    setVertices(*terrain, ridge(20));
    EXPECT_EQ(pointsIn(results)[1], (kxVec3{4, 2, 24}));
    // Query 2 is the third one added. Its span takes in the faces of both levels on the line: 20
    // on the coarse one and 20 + 2 * 2 = 24 on the finer.
    EXPECT_EQ(kxASDGetQueryArrayPositionSpan(terrain.get(), 2).min, (kxVec3{4, 2, 20}));
    EXPECT_EQ(kxASDGetQueryArrayPositionSpan(terrain.get(), 2).max, (kxVec3{4, 2, 24}));
    EXPECT_EQ(kxGetASDBBox(terrain.get()).max, (kxVec3{8, 8, 28}));
}

TEST(Terrain, AQueryCountsEveryFaceThatLiesInItsWay) {
    const auto terrain = terrainOf(ridge(0), std::vector(50, face(0, {0, 1, 2})));
    const kxVec3 points[] = {{1, 1, 0}, {99, 99, 0}};
    const kxVec3 directions[] = {down, down};
    EXPECT_EQ(kxASDContainsQueryArray(terrain.get(), points, directions, 2), KxASDContainsSome);
    // One step for each of the two points, and one for each of the 50 equal faces under the first;
    // the second point is far from all of them.
    EXPECT_EQ(terrain->getNumQuerySteps(), 2u + 50u);
}

TEST(Terrain, OfTwoFacesOfOneLevelTheNearerTakesAPoint) {
    const auto terrain =
        terrainOf({{0, 0, 1}, {8, 0, 1}, {0, 8, 1}, {0, 0, 9}, {8, 0, 9}, {0, 8, 9}},
                  {face(0, {0, 1, 2}), face(0, {3, 4, 5})});
    // From z = 4 the faces are 3 and 5 away, from z = 6 they are 5 and 3 away, so the second point
    // moves up against its direction.
    EXPECT_EQ(pointsIn(addQuery(*terrain, {{1, 1, 4}, {1, 1, 6}})),
              (std::vector<kxVec3>{{1, 1, 1}, {1, 1, 9}}));
}

TEST(Terrain, DamagedFacesAndPointsMeetNothing) {
    const auto terrain =
        terrainOf({{0, 0, 1}, {8, 0, 1}, {0, 8, 1}, {NAN, 0, 0}, {50, 50, INFINITY}, {99, 99, 99}},
                  {face(3, {0, 1, 3}), face(3, {0, 4, 2}), face(3, {0, 1, 6}), face(3, {-1, 5, 2}),
                   face(3, {1, 1, 1}), face(0, {0, 1, 2})});
    // Vertex 5 at (99, 99, 99) is used only by a face that also has the index -1, so it must not
    // widen the box. The damaged faces are of a finer level than the good one and would win if
    // they were accepted.
    EXPECT_EQ(kxGetASDBBox(terrain.get()).max, (kxVec3{8, 8, 1}));

    const kxVec3 points[] = {{8, 0, 5}, {1, 1, 5}, {NAN, 1, 5}, {1, 1, INFINITY}, {1, 1, 5}};
    const kxVec3 directions[] = {down, down, down, down, {0, 0, 0}};
    // The first point is straight above a corner, which counts as a hit. The third has a NaN, so
    // asking for three loses the "all" bit.
    EXPECT_EQ(kxASDContainsQueryArray(terrain.get(), points, directions, 2),
              KxASDContainsSome | KxASDContainsAll);
    EXPECT_EQ(kxASDContainsQueryArray(terrain.get(), points, directions, 3), KxASDContainsSome);
    EXPECT_EQ(kxASDContainsQueryArray(terrain.get(), points + 2, directions + 2, 3), 0);
    EXPECT_EQ(kxASDContainsQueryArray(kx::Ref(kxNewASD()).get(), points, directions, 2), 0);
}

// Trying every face for every point would take 800 million steps.
TEST(Terrain, NoPointSlipsBetweenTheFacesOfALargeGrid) {
    constexpr int side = 142;
    // The whole grid lies in one plane, so the right answer is the same whichever face takes the
    // point. Steps of 0.3 and 0.7 have no exact binary form, which leaves rounding errors along
    // the edges.
    const auto place = [](float x, float y) { return kxVec3{x * 0.3f, y * 0.7f, x - y / 2}; };
    std::vector<kxVec3> positions;
    std::vector<kxASDFace> faces;
    std::vector<kxVec3> onDiagonals;
    for (int i = 0; i < side * side; ++i) {
        const std::div_t at = std::div(i, side);
        const auto x = static_cast<float>(at.rem);
        const auto y = static_cast<float>(at.quot);
        positions.push_back(place(x, y));
        if (at.rem == 0 || at.quot == 0) continue;
        faces.push_back(face(0, {i, i - 1, i - side - 1}));
        faces.push_back(face(0, {i, i - side - 1, i - side}));
        // The midpoint of the edge that the two faces of this cell share, where a strict inside
        // test could reject it twice.
        onDiagonals.push_back(place(x - 0.5f, y - 0.5f));
    }
    std::vector<kxVec3> above = onDiagonals;
    for (kxVec3& point : above) point.z = 1000;

    const auto terrain = terrainOf(positions, faces);
    const std::vector<kxVec3> results = pointsIn(addQuery(*terrain, above));
    for (std::size_t i = 0; i < results.size(); ++i) {
        ASSERT_TRUE(isNear(results[i], onDiagonals[i], 1e-3f)) << results[i];
    }
}

TEST(Terrain, ACloneKeepsTheTablesStatesAndQueriesOfAnOriginalThatIsGone) {
    const std::size_t before = kxGetNumAllocations();
    {
        auto original = terrainOf(ridge(0), ridgeFaces);
        kxASDGStates(original.get(), blockOf<kxGeoState*>({kxNewGState(kxHeap), nullptr}), 2);
        const kxFlux* results = addQuery(*original, {{4, 1, 99}});
        const kx::Ref clone = kx::cast<kxASD>(kxClone(original.get(), KxGraphDefault));
        ASSERT_NE(clone.get(), original.get());
        original = nullptr;

        // The original has given up its reference, so the clone's is the only one left.
        EXPECT_EQ(kxGetRef(kxGetASDGStates(clone.get())[0]), 1);
        setVertices(*clone, ridge(5));
        // The clone writes to the flux that was given to the original: 5 + 2 * 1 = 7.
        EXPECT_EQ(pointsIn(results)[0], (kxVec3{4, 1, 7}));
    }
    EXPECT_EQ(kxGetNumAllocations(), before);
}

TEST(Engine, SumsItsItemsWhenCompleteAndOnEachWriteAndGoesWithItsSource) {
    const std::size_t before = kxGetNumAllocations();
    {
        const kxVec3 first[] = {{1, 2, 3}, {4, 5, 6}};
        kx::Ref source = kxNewFlux(sizeof first, KxFluxDefaultBuffers, kxHeap);
        const kx::Ref sums = kxNewFlux(sizeof first, KxFluxDefaultBuffers, kxHeap);
        kxFluxInitData(source.get(), first);
        kxFluxInitData(sums.get(), first);

        kxEngine* engine = kxNewEngine(KxEngineSum, kxHeap);
        kxEngineIterations(engine, 2, 1);
        // The engine writes every third float from the third on, the z of each vector; source 1 is
        // read at x with the same stride.
        kxEngineDst(engine, sums.get(), 2, 3);
        kxEngineSrc(engine, 1, source.get(), 0, 3);
        // Source 0 is still unset, so nothing has been written yet.
        EXPECT_EQ(pointsIn(sums.get())[1], first[1]);
        kxEngineSrc(engine, 0, blockOf<float>({10, 20}), 0, 1);
        // 10 + 1 = 11 and 20 + 4 = 24; x and y of the target keep their values.
        EXPECT_EQ(pointsIn(sums.get()), (std::vector<kxVec3>{{1, 2, 11}, {4, 5, 24}}));

        static_cast<kxVec3*>(source->getWritableData())[1].x = 100;
        source->writeComplete();
        EXPECT_EQ(pointsIn(sums.get())[1], (kxVec3{4, 5, 120}));

        const Notices notices;
        // A third item would begin at float 6, but the source has only floats 0 to 5.
        kxEngineIterations(engine, 3, 1);
        kxFluxInitData(source.get(), first);
        EXPECT_TRUE(notices.contains("overrun"));

        source = nullptr;
        // Still 120, not the 24 that the restored source would give: the overrunning engine wrote
        // nothing.
        EXPECT_EQ(pointsIn(sums.get())[1], (kxVec3{4, 5, 120}));
    }
    EXPECT_EQ(kxGetNumAllocations(), before);
}

}  // namespace
