#include <algorithm>
#include <array>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <gmock/gmock.h>

#include "support/bytes.h"
#include "support/countingMemoryMgr.h"
#include "wvgeom/pointTable.h"

namespace {

using testing::FieldsAre;
using Xy = std::array<double, 2>;
using Xyz = std::array<double, 3>;

int enter(G3D_PtTable* table, G3D_Pt p) {
    return G3D_PtTableEnter(table, &p);
}

int enter(G2D_PtTable* table, G2D_Pt p) {
    return G2D_PtTableEnter(table, &p);
}

/// The id found, or -1.
int contains(const G2D_PtTable* table, G2D_Pt p) {
    int id = -1;
    return G2D_PtTableContains(table, &p, &id) ? id : -1;
}

int contains(const G3D_PtTable* table, G3D_Pt p) {
    int id = -1;
    return G3D_PtTableContains(table, &p, &id) ? id : -1;
}

G2D_Pt* addressOf(G2D_PtTable* table, int id) {
    return G2D_PtTableGetRef(table, id);
}

G3D_Pt* addressOf(G3D_PtTable* table, int id) {
    return G3D_PtTableGetRef(table, id);
}

Xy coordinates(const G2D_Pt& p) {
    return {p.x, p.y};
}

Xyz coordinates(const G3D_Pt& p) {
    return {p.x, p.y, p.z};
}

G2D_Pt pointAt(const Xy& coordinates) {
    return {coordinates[0], coordinates[1]};
}

G3D_Pt pointAt(const Xyz& coordinates) {
    return {coordinates[0], coordinates[1], coordinates[2]};
}

/// The sorted search, step by step and with nothing done for speed: an index of the ids in the
/// order of the points, binary searches of it, and scans along it. Points changed at their
/// addresses are taken in at the next search, which forgets the addresses, or copy, which keeps
/// them. Where each lies between
/// its neighbours as they now are, the index stays as it is; else they are taken in one by one, in
/// the order in which the addresses were first taken, each keeping its place while it sorts between
/// its neighbours there.
template <std::size_t axes>
struct SortedSearch {
    using Coordinates = std::array<double, axes>;

    double fuzz;
    bool usez;
    std::vector<Coordinates> byId;  ///< as the points are now
    std::vector<Coordinates> held;  ///< as the index holds them
    std::vector<int> index;
    std::vector<int> lent;

    explicit SortedSearch(double fuzz, bool usez = false) : fuzz(fuzz), usez(usez) {}

    /// Whether the key is found, and at which index position, or where it would go.
    std::pair<bool, int> search(const Coordinates& key) const {
        const int n = static_cast<int>(index.size());
        const auto compare = [&](int at) {
            const Coordinates& q = held[index[at]];
            return q < key ? -1 : key < q ? 1 : 0;
        };
        if (n == 0) return {false, 0};
        if (const int c = compare(n - 1); c <= 0) return {c == 0, c == 0 ? n - 1 : n};
        if (const int c = compare(0); c >= 0) return {c == 0, 0};
        int low = 0;
        int high = n;
        int middle = n / 2;
        for (;;) {
            const int c = compare(middle);
            if (c == 0) return {true, middle};
            if (c < 0 && middle == n - 1) return {false, n};
            if (c > 0 && middle == 0) return {false, 0};
            (c < 0 ? low : high) = middle;
            const int next = (low + high) / 2;
            if (next == middle) return {false, c < 0 ? middle + 1 : middle};
            middle = next;
        }
    }

    int find(const Coordinates& p) {
        endLoans();
        const auto [found, at] = search(p);
        if (found) return index[at];
        if constexpr (axes == 2) {
            return nearInThePlane(p);
        } else {
            return fuzz > 0 ? nearInSpace(p, at) : -1;
        }
    }

    int enter(const Coordinates& p) {
        if (const int id = find(p); id >= 0) return id;
        const int id = static_cast<int>(byId.size());
        index.insert(index.begin() + search(p).second, id);
        byId.push_back(p);
        held.push_back(p);
        return id;
    }

    void lend(int id) {
        if (std::find(lent.begin(), lent.end(), id) == lent.end()) lent.push_back(id);
    }

    /// As a copy or a file of the table: the changes are taken in, and the addresses stay good.
    void copy() { takeInChanges(); }

    /// As the 3-D table's Set: a point given another value always goes where a search puts it.
    void set(int id, const Coordinates& to) {
        endLoans();
        byId[id] = to;
        if (held[id] != to) moveTo(id, to, false);
    }

private:
    int nearInThePlane(const Coordinates& p) const {
        const int last = static_cast<int>(index.size()) - 1;
        const int from = search({p[0] - fuzz, p[1] - fuzz}).second;
        const int to = std::min(search({p[0] + fuzz, p[1] + fuzz}).second, last);
        int match = -1;
        double best = 2 * fuzz;
        for (int at = from; at <= to; ++at) {
            const Coordinates& q = held[index[at]];
            const double distance = std::abs(q[1] - p[1]) + std::abs(q[0] - p[0]);
            if (distance < best) match = index[at];
            best = std::min(best, distance);
        }
        return match;
    }

    int nearInSpace(const Coordinates& p, int at) const {
        int match = -1;
        double best = 2 * fuzz;
        const auto scan = [&](int from, int step) {
            for (int i = from; i >= 0 && i < static_cast<int>(index.size()); i += step) {
                const Coordinates& q = held[index[i]];
                if (step < 0 ? q[0] < p[0] - fuzz : q[0] > p[0] + fuzz) return;
                const double distance = std::abs(q[0] - p[0]) + std::abs(q[1] - p[1]) +
                                        (usez ? std::abs(q[2] - p[2]) : 0);
                if (distance < best) match = index[i];
                best = std::min(best, distance);
            }
        };
        scan(at - 1, -1);
        scan(at, 1);
        return match;
    }

    void takeInChanges() {
        const bool inOrder = std::all_of(lent.begin(), lent.end(), [&](int id) {
            const auto at = std::find(index.begin(), index.end(), id);
            return (at == index.begin() || byId[at[-1]] <= byId[id]) &&
                   (at + 1 == index.end() || byId[id] <= byId[at[1]]);
        });
        for (const int id : lent) {
            if (byId[id] != held[id]) moveTo(id, byId[id], true, inOrder);
        }
    }

    void endLoans() {
        takeInChanges();
        lent.clear();
    }

    void moveTo(int id, const Coordinates& to, bool mayStay, bool stays = false) {
        const auto at = std::find(index.begin(), index.end(), id);
        const bool sortsInPlace = (at == index.begin() || held[at[-1]] <= to) &&
                                  (at + 1 == index.end() || to <= held[at[1]]);
        if (!stays && (!mayStay || !sortsInPlace)) {
            index.erase(at);
            index.insert(index.begin() + search(to).second, id);
        }
        held[id] = to;
    }
};

// Whole numbers give columns, ties and distances right at the limit.
TEST(PointTable, MatchesAsAPlainScanOfTheSortedPointsWould) {
    const struct {
        double fuzz;
        bool usez;
        unsigned side, height;
    } cases[] = {{0, false, 50, 2}, {1, false, 90, 3}, {2, true, 60, 30}, {1, true, 4, 2000}};
    std::mt19937 random(5);
    const auto below = [&](unsigned limit) { return static_cast<double>(random() % limit); };
    for (const auto& c : cases) {
        G3D_PtTable* table = G3D_PtTableNew(c.fuzz, c.usez, nullptr);
        SortedSearch<3> plain(c.fuzz, c.usez);
        for (int i = 0; i < 4000; ++i) {
            const G3D_Pt p{below(c.side), below(c.side), below(c.height)};
            ASSERT_EQ(enter(table, p), plain.enter({p.x, p.y, p.z})) << c.side << " at " << i;
        }
        G3D_PtTableFree(table);
    }
}

/// Values `step` apart from `start` on, of which one is drawn at random.
struct Values {
    double start, step;
    unsigned count;

    double draw(std::mt19937& random) const {
        return start + step * static_cast<double>(random() % count);
    }
};

/// Nothing, or on either side half the fuzz, the fuzz or twice that, or just short of or just
/// beyond those.
double offsetToALimit(std::mt19937& random, double fuzz) {
    const double offsets[] = {0,
                              fuzz / 2,
                              std::nextafter(fuzz, 0),
                              fuzz,
                              std::nextafter(2 * fuzz, 0),
                              2 * fuzz,
                              std::nextafter(2 * fuzz, HUGE_VAL)};
    const double offset = offsets[random() % 7];
    return random() % 2 ? offset : -offset;
}

// Each case draws from few values, so that repeats, ties and distances right at the limits are
// common. Thousands of points that arrive out of order give the sorted index a backlog too.
TEST(PointTable, InThePlaneMatchesAsAPlainScanOfTheSortedPointsWould) {
    const struct {
        const char* name;
        double fuzz;
        Values x, y;
        bool nearLimits;
    } cases[] = {
        {"one column", 1, {5, 0, 1}, {0, 0.25, 12000}, false},
        {"one row", 1, {0, 0.25, 24000}, {5, 0, 1}, false},
        {"columns a fuzz apart", 1, {0, 1, 5}, {0, 0.25, 4000}, false},
        {"one column, near the limits", 0.1, {5, 0, 1}, {0, 1, 400}, true},
        {"near the limits", 0.1, {0, 1, 30}, {0, 1, 30}, true},
        {"whole numbers", 2, {-90, 1, 181}, {-90, 1, 181}, false},
        {"where the fuzz is lost in rounding", 1, {0x1p53, 2, 8}, {0, 0.5, 16}, false},
        {"no fuzz", 0, {-30, 1, 61}, {-30, 1, 61}, false},
    };
    for (const auto& c : cases) {
        std::mt19937 random(7);
        const auto offset = [&] { return c.nearLimits ? offsetToALimit(random, c.fuzz) : 0; };
        G2D_PtTable* table = G2D_PtTableNew(c.fuzz, nullptr);
        SortedSearch<2> plain(c.fuzz);
        for (int i = 0; i < 6000; ++i) {
            const double x = c.x.draw(random);
            const double y = c.y.draw(random);
            const G2D_Pt p{x + offset(), y + offset()};
            ASSERT_EQ(enter(table, p), plain.enter({p.x, p.y})) << c.name << " at " << i;
        }
        G2D_PtTableFree(table);
    }
}

// A search looks only at the points near the one sought, however many share its x, where a scan of
// the column would take a hundred times as long as the row.
TEST(PointTable, InThePlaneAColumnOfPointsTakesNoLongerThanARow) {
    constexpr int count = 80000;
    const auto timeToEnter = [](bool column) {
        G2D_PtTable* table = G2D_PtTableNew(0.25, nullptr);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            const double along = i * 7919 % count;
            EXPECT_EQ(enter(table, column ? G2D_Pt{3, along} : G2D_Pt{along, 3}), i);
        }
        const auto time = std::chrono::steady_clock::now() - start;
        G2D_PtTableFree(table);
        return time;
    };
    const auto row = timeToEnter(false);
    EXPECT_LT(timeToEnter(true), 10 * row + std::chrono::milliseconds(50));
}

/// Point `id` of `count` on a grid a unit apart, 200 to a column, arriving in no order.
template <class Pt>
Pt onAGrid(int id, int count) {
    const int place = static_cast<int>(id * 7919LL % count);
    const double x = place / 200;
    const double y = place % 200;
    if constexpr (std::is_same_v<Pt, G2D_Pt>) {
        return {x, y};
    } else {
        return {x, y, place % 13 * 0.5};
    }
}

/// A change that leaves a point of the grid where it sorts.
void raise(G2D_Pt& p) {
    p.y += 0.125;
}

void raise(G3D_Pt& p) {
    p.z += 1;
}

template <class Pt>
Pt beside(Pt p) {
    p.x += 0.1;
    return p;
}

/// Runs `check` on an empty table of each kind, with the fuzz 0.25 and z counted, and a name for
/// it.
template <class Check>
void inThePlaneAndInSpace(const Check& check) {
    G2D_PtTable* flat = G2D_PtTableNew(0.25, nullptr);
    G3D_PtTable* solid = G3D_PtTableNew(0.25, 1, nullptr);
    check(flat, "in the plane");
    check(solid, "in space");
    G2D_PtTableFree(flat);
    G3D_PtTableFree(solid);
}

/// Enters a grid of points, and then reads each at its address and looks for a point beside each,
/// or changes each at its address and enters a point beside it. Either takes about as long as
/// entering the points did, where looking at every address given at every search would take a
/// hundred times as long. The 3-D table also reads each point at its address and then sets each.
template <class Table>
void expectEachAddressCostsOneLook(Table* table, const char* name) {
    using Pt = std::remove_pointer_t<decltype(addressOf(table, 0))>;
    constexpr int count = 40000;
    const auto timed = [](const auto& calls) {
        const auto start = std::chrono::steady_clock::now();
        calls();
        return std::chrono::steady_clock::now() - start;
    };
    const auto readEach = [&] {
        double sum = 0;
        for (int id = 0; id < count; ++id) sum += addressOf(table, id)->x;
        EXPECT_GT(sum, 0);
    };
    const auto entering = timed([&] {
        for (int id = 0; id < count; ++id) ASSERT_EQ(enter(table, onAGrid<Pt>(id, count)), id);
    });
    const auto readingThenSearching = timed([&] {
        readEach();
        for (int id = 0; id < count; ++id) {
            ASSERT_EQ(contains(table, beside(onAGrid<Pt>(id, count))), id);
        }
    });
    const auto changingThenMerging = timed([&] {
        for (int id = 0; id < count; ++id) {
            Pt* p = addressOf(table, id);
            raise(*p);
            ASSERT_EQ(enter(table, beside(*p)), id);
        }
    });
    const auto limit = 10 * entering + std::chrono::milliseconds(50);
    EXPECT_LT(readingThenSearching, limit) << name;
    EXPECT_LT(changingThenMerging, limit) << name;
    if constexpr (std::is_same_v<Table, G3D_PtTable>) {
        const auto readingThenSetting = timed([&] {
            readEach();
            for (int id = 0; id < count; ++id) {
                G3D_Pt p = G3D_PtTableGet(table, id);
                raise(p);
                G3D_PtTableSet(table, id, &p);
            }
        });
        EXPECT_LT(readingThenSetting, limit) << name;
        EXPECT_EQ(contains(table, beside(G3D_PtTableGet(table, 5))), 5);
    }
}

TEST(PointTable, EachAddressGivenOutCostsOneLook) {
    inThePlaneAndInSpace(
        [](auto* table, const char* name) { expectEachAddressCostsOneLook(table, name); });
}

/// Makes `count` points of a grid equal at their addresses, and times the fastest of a few searches
/// for a point beside them, where every one of them ties.
template <class Table>
std::chrono::nanoseconds timeBesideARunOfEqualPoints(Table* table, int count) {
    using Pt = std::remove_pointer_t<decltype(addressOf(table, 0))>;
    Pt equal = onAGrid<Pt>(0, 1);
    equal.y = 0.5;
    for (int id = 0; id < 2 * count; ++id) enter(table, onAGrid<Pt>(id, 2 * count));
    for (int id = 0; id < count; ++id) *addressOf(table, id) = equal;
    EXPECT_GE(contains(table, equal), 0);
    auto fastest = std::chrono::nanoseconds::max();
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_GE(contains(table, beside(equal)), 0);
        fastest =
            std::min<std::chrono::nanoseconds>(fastest, std::chrono::steady_clock::now() - start);
    }
    return fastest;
}

// Points made equal lie in one cell, which a search looks over whole; each tie among them must
// cost no more, or eight times the points would take sixty-four times as long.
TEST(PointTable, ASearchBesideARunOfEqualPointsTakesTimeInProportionToIt) {
    for (const bool inSpace : {false, true}) {
        const auto timed = [&](int count) {
            if (inSpace) {
                G3D_PtTable* table = G3D_PtTableNew(0.25, 1, nullptr);
                const auto time = timeBesideARunOfEqualPoints(table, count);
                G3D_PtTableFree(table);
                return time;
            }
            G2D_PtTable* table = G2D_PtTableNew(0.25, nullptr);
            const auto time = timeBesideARunOfEqualPoints(table, count);
            G2D_PtTableFree(table);
            return time;
        };
        const auto few = timed(1000);
        EXPECT_LT(timed(8000), 24 * few + std::chrono::microseconds(200)) << inSpace;
    }
}

TEST(PointTable, InThePlaneEmptyingOrCopyingLeavesNoCellsBehind) {
    G2D_PtTable* coarse = G2D_PtTableNew(4, nullptr);
    G2D_PtTable* fine = G2D_PtTableNew(0.01, nullptr);
    for (double x = 0; x < 100; x += 10) {
        enter(coarse, {x, 0});
        enter(fine, {x, 0});
        enter(fine, {x + 0.001, 0});  // which has it look in its cells
    }
    G2D_PtTableBeCopyOf(fine, coarse);
    EXPECT_EQ(enter(fine, {52, 1}), 5);
    G2D_PtTableMakeEmpty(fine);
    for (double x = 0; x < 100; x += 10) enter(fine, {x, 5});
    EXPECT_EQ(enter(fine, {31, 6}), 3);
    G2D_PtTableFree(coarse);
    G2D_PtTableFree(fine);
}

TEST(PointTable, MatchesWithinTheFuzzAndNeverAtTwiceThat) {
    constexpr double fuzz = 0.3;
    std::mt19937 random(6);
    std::uniform_real_distribution<double> coordinate(-6, 6);
    G2D_PtTable* flat = G2D_PtTableNew(fuzz, nullptr);
    G3D_PtTable* solid = G3D_PtTableNew(fuzz, 1, nullptr);
    const auto check = [&](std::vector<G3D_Pt>& stored, const G3D_Pt& p, int id) {
        const auto distanceTo = [&](const G3D_Pt& q) {
            return std::abs(q.x - p.x) + std::abs(q.y - p.y) + std::abs(q.z - p.z);
        };
        if (id != static_cast<int>(stored.size())) {
            EXPECT_LT(distanceTo(stored.at(id)), 2 * fuzz);
            return;
        }
        for (const G3D_Pt& q : stored) EXPECT_GE(distanceTo(q), fuzz);
        stored.push_back(p);
    };
    std::vector<G3D_Pt> inFlat;
    std::vector<G3D_Pt> inSolid;
    for (int i = 0; i < 1000; ++i) {
        const G3D_Pt p{coordinate(random), coordinate(random), coordinate(random) / 10};
        check(inFlat, {p.x, p.y, 0}, enter(flat, p.xy()));
        check(inSolid, p, enter(solid, p));
    }
    G2D_PtTableFree(flat);
    G3D_PtTableFree(solid);
}

TEST(PointTable, CoordinatesThatAreNotNumbersDisturbNoOtherPoint) {
    const double values[] = {NAN, 1, HUGE_VAL, -1e308, -HUGE_VAL, 1e308};
    G3D_PtTable* table = G3D_PtTableNew(0.1, 1, nullptr);
    for (int pass = 0; pass < 2; ++pass) {
        for (int id = 0; id < 6 * 6 * 6; ++id) {
            ASSERT_EQ(enter(table, {values[id % 6], values[id / 6 % 6], values[id / 36]}), id);
        }
    }
    EXPECT_EQ(enter(table, {1.01, 0.99, 1}), 1 + 6 + 36);
    EXPECT_EQ(enter(table, {1e308, 1.01, 1}), 5 + 6 + 36);
    const int withZero = enter(table, {NAN, 0.0, 1});
    EXPECT_EQ(enter(table, {-NAN, -0.0, 1}), withZero);
    G3D_PtTableFree(table);
}

TEST(PointTable, ASearchMayReachPastTheLargestNumber) {
    const struct {
        double fuzz;
        G3D_Pt stored, near;
    } cases[] = {{1e306, {DBL_MAX, -DBL_MAX, 0}, {DBL_MAX, -DBL_MAX, 1}},
                 {1e308, {1, 2, 3}, {4, 5, 6}},
                 {HUGE_VAL, {1, 2, 3}, {-1e300, 5, 6}}};
    for (const auto& c : cases) {
        G3D_PtTable* table = G3D_PtTableNew(c.fuzz, 1, nullptr);
        enter(table, c.stored);
        EXPECT_EQ(enter(table, c.near), 0) << c.fuzz;
        G3D_PtTableFree(table);
    }
}

TEST(PointTable, APointChangedAtItsAddressIsFoundOnceItIsSet) {
    G3D_PtTable* table = G3D_PtTableNew(0, 0, nullptr);
    for (double x = 0; x < 20; ++x) enter(table, {x, 0, 0});
    for (int id = 0; id < 20; ++id) {
        G3D_Pt* p = G3D_PtTableGetRef(table, id);
        p->z = 7;
        G3D_PtTableSet(table, id, p);
        EXPECT_EQ(enter(table, *p), id);
    }
    G3D_PtTableFree(table);
}

// One of (0, 0), (10, 10) and (20, 20) is changed at its address: to where it still sorts where it
// did, to beyond another point, or onto another point, when it keeps its place after that point.
TEST(PointTable, APointChangedAtItsAddressIsFoundWhereItNowLies) {
    const struct {
        int changed;
        G2D_Pt to, sought;
        int flatId, solidId;
    } cases[] = {
        {0, {5, 5}, {5.05, 5}, 0, 0},     {0, {5, 5}, {5, 5}, 0, 0},
        {0, {15, 15}, {15.05, 15}, 0, 0}, {0, {15, 15}, {0, 0}, 3, 3},
        {2, {10, 10}, {10, 10}, 2, 2},     // the binary search probes the last place first
        {2, {10, 10}, {10.05, 10}, 1, 2},  // in space, the nearer in the scan down
        {2, {10, 10}, {9.85, 10}, 1, 3},   // in the plane, the first after the fuzz's square
    };
    for (const auto& c : cases) {
        G2D_PtTable* flat = G2D_PtTableNew(0.1, nullptr);
        G3D_PtTable* solid = G3D_PtTableNew(0.1, 1, nullptr);
        for (const double along : {0, 10, 20}) {
            enter(flat, {along, along});
            enter(solid, {along, along, 0});
        }
        *G2D_PtTableGetRef(flat, c.changed) = c.to;
        *G3D_PtTableGetRef(solid, c.changed) = {c.to.x, c.to.y, 0};
        const G3D_Pt sought{c.sought.x, c.sought.y, 0};
        EXPECT_EQ(contains(flat, c.sought), c.flatId < 3 ? c.flatId : -1) << c.sought.x;
        EXPECT_EQ(contains(solid, sought), c.solidId < 3 ? c.solidId : -1) << c.sought.x;
        EXPECT_EQ(enter(flat, c.sought), c.flatId) << c.sought.x;
        EXPECT_EQ(enter(solid, sought), c.solidId) << c.sought.x;
        G2D_PtTableFree(flat);
        G3D_PtTableFree(solid);
    }
}

// (10, 10) is entered, then (5, 5), and the first is changed onto the second, before which it then
// stays in the order of the points.
TEST(PointTable, PointsMadeEqualAtAnAddressAreMetInTheOrderOfThePoints) {
    const struct {
        G2D_Pt sought;
        int flatId, solidId;
    } cases[] = {
        {{5, 5}, 0, 0},     // the binary search probes the last place first
        {{5.05, 5}, 1, 0},  // in space, the nearer in the scan down
        {{4.95, 5}, 1, 1},  // in space, the nearer in the scan up
    };
    for (const auto& c : cases) {
        G2D_PtTable* flat = G2D_PtTableNew(0.1, nullptr);
        G3D_PtTable* solid = G3D_PtTableNew(0.1, 1, nullptr);
        for (const double along : {10, 5}) {
            enter(flat, {along, along});
            enter(solid, {along, along, 0});
        }
        *G2D_PtTableGetRef(flat, 0) = {5, 5};
        *G3D_PtTableGetRef(solid, 0) = {5, 5, 0};
        EXPECT_EQ(enter(flat, c.sought), c.flatId) << c.sought.x;
        EXPECT_EQ(enter(solid, {c.sought.x, c.sought.y, 0}), c.solidId) << c.sought.x;
        G2D_PtTableFree(flat);
        G3D_PtTableFree(solid);
    }
}

// (0, 0), (1, 1) and (2, 2) are entered, the first is changed onto the second, and then all three
// are moved 5 along x at their addresses: each now sorts beyond the old place of the next, but
// together they keep their order, and so the equal two keep theirs.
TEST(PointTable, PointsMovedTogetherAtTheirAddressesKeepTheirOrder) {
    G2D_PtTable* flat = G2D_PtTableNew(0.1, nullptr);
    G3D_PtTable* solid = G3D_PtTableNew(0.1, 1, nullptr);
    for (const double along : {0, 1, 2}) {
        enter(flat, {along, along});
        enter(solid, {along, along, 0});
    }
    *G2D_PtTableGetRef(flat, 0) = {1, 1};
    *G3D_PtTableGetRef(solid, 0) = {1, 1, 0};
    EXPECT_EQ(contains(flat, {1, 1}), 0);  // the search probes the last place, then the first
    EXPECT_EQ(contains(solid, {1, 1, 0}), 0);
    for (int id = 0; id < 3; ++id) {
        G2D_PtTableGetRef(flat, id)->x += 5;
        G3D_PtTableGetRef(solid, id)->x += 5;
    }
    EXPECT_EQ(contains(flat, {6, 1}), 0);
    EXPECT_EQ(contains(solid, {6, 1, 0}), 0);
    G2D_PtTableFree(flat);
    G3D_PtTableFree(solid);
}

// Beyond 2^54 the fuzz is lost in rounding, so the lower corner of the search's square around
// (2^54, 0) is (2^54, -1), a distance of 1 from it. Three points are made equal to that corner; the
// binary search for it lands on the last of them, and the scan counts only the points from there.
TEST(PointTable, InThePlanePointsEqualToACornerCountFromWhereTheSearchForItLands) {
    constexpr double far = 0x1p54;
    G2D_PtTable* table = G2D_PtTableNew(1, nullptr);
    for (const double y : {-100, -50, -1}) enter(table, {far, y});
    G2D_Pt* first = G2D_PtTableGetRef(table, 0);
    G2D_Pt* second = G2D_PtTableGetRef(table, 1);
    *first = *second = {far, -1};
    EXPECT_EQ(enter(table, {far, 0}), 2);
    G2D_PtTableFree(table);
}

SortedSearch<2> plainFor(const G2D_PtTable* table) {
    return SortedSearch<2>(table->fuzz);
}

SortedSearch<3> plainFor(const G3D_PtTable* table) {
    return SortedSearch<3>(table->fuzz, table->usez != 0);
}

G2D_PtTable* copyOf(const G2D_PtTable* table) {
    return G2D_PtTableCopy(table);
}

G3D_PtTable* copyOf(const G3D_PtTable* table) {
    return G3D_PtTableCopy(table);
}

void release(G2D_PtTable* table) {
    G2D_PtTableFree(table);
}

void release(G3D_PtTable* table) {
    G3D_PtTableFree(table);
}

template <class Table, class Plain>
void expectTheSameSearches(const Table* table, Plain& plain, const char* name) {
    for (const auto q : plain.byId) ASSERT_EQ(contains(table, pointAt(q)), plain.find(q)) << name;
}

/// Enters points, looks for others, and now and then changes a stored point at an address taken a
/// few steps earlier, and taken again if a search came between: a little, so that it mostly keeps
/// its place in the order of the points; to anywhere; or onto another point. The 3-D table also
/// sets points. A point that is stored ends the addresses; now and then a copy, and in space a
/// file, is made between, and the addresses stay good. Every result is the plain table's, and so
/// are those of a copy and of a file made just after a change.
template <class Table, class Draw>
void enterAndChange(Table* table, Draw draw, double nudge, const char* name) {
    using Pt = std::remove_pointer_t<decltype(addressOf(table, 0))>;
    auto plain = plainFor(table);
    std::mt19937 random(8);
    struct Address {
        int id;
        Pt* at;
        int searches;  ///< made before it was taken
    };
    std::vector<Address> addresses;
    int searches = 0;
    for (int step = 0; step < 4000; ++step) {
        const Pt p = draw(random);
        const unsigned kind = random() % 8;
        const std::size_t stored = plain.byId.size();
        if (kind < 4) {
            ASSERT_EQ(enter(table, p), plain.enter(coordinates(p))) << name << " at " << step;
            ++searches;
            if (plain.byId.size() > stored) addresses.clear();
        } else if (kind == 4 && random() % 4 == 0) {
            release(copyOf(table));
            if constexpr (std::is_same_v<Table, G3D_PtTable>) {
                std::FILE* file = std::tmpfile();
                G3D_WritePointTable(table, file);
                std::fclose(file);
            }
            plain.copy();
        } else if (kind == 4) {
            ASSERT_EQ(contains(table, p), plain.find(coordinates(p))) << name << " at " << step;
            ++searches;
        } else if (stored == 0) {
            continue;
        } else if (kind == 5) {
            const int id = static_cast<int>(random() % stored);
            addresses.push_back({id, addressOf(table, id), searches});
            plain.lend(id);
        } else if (!addresses.empty()) {
            Address& taken = addresses[random() % addresses.size()];
            const int id = taken.id;
            if (taken.searches < searches) {
                taken = {id, addressOf(table, id), searches};
                plain.lend(id);
            }
            Pt* const address = taken.at;
            auto to = coordinates(*address);
            if (kind == 6) {
                to[random() % 2] += random() % 2 ? nudge : -nudge;
            } else {
                to = random() % 2 ? coordinates(p) : plain.byId[random() % stored];
            }
            if constexpr (std::is_same_v<Table, G3D_PtTable>) {
                if (random() % 4 == 0) {
                    const G3D_Pt set = pointAt(to);
                    G3D_PtTableSet(table, id, &set);
                    plain.set(id, to);
                    ++searches;
                    continue;
                }
            }
            *address = pointAt(to);
            plain.byId[id] = to;
        }
    }

    const auto changeOne = [&] {
        const int id = static_cast<int>(random() % plain.byId.size());
        const Pt to = draw(random);
        *addressOf(table, id) = to;
        plain.lend(id);
        plain.byId[id] = coordinates(to);
    };
    changeOne();
    Table* copy = copyOf(table);
    expectTheSameSearches(copy, plain, name);
    if constexpr (std::is_same_v<Table, G3D_PtTable>) {
        const auto expectTheSameSearchesInAFile = [&](const G3D_PtTable* written) {
            std::FILE* file = std::tmpfile();
            G3D_WritePointTable(written, file);
            std::rewind(file);
            G3D_PtTable read;
            EXPECT_EQ(G3D_ReadPointTable(&read, file), static_cast<int>(plain.byId.size()));
            std::fclose(file);
            expectTheSameSearches(&read, plain, name);
            G3D_PtTablePurge(&read);
        };
        expectTheSameSearchesInAFile(copy);
        changeOne();
        expectTheSameSearchesInAFile(table);
    }
    release(copy);
    expectTheSameSearches(table, plain, name);
}

// A point that moves across a cell of the search keeps its place in the order as long as it moves
// less than the points of that case lie apart.
TEST(PointTable, PointsChangedAtTheirAddressesAreFoundAsAPlainScanOfTheSortedPointsWould) {
    const struct {
        const char* name;
        double fuzz;
        Values x, y, z;
        double nudge;
        bool usez;
    } cases[] = {
        {"a column", 0.1, {5, 0, 1}, {0, 4, 300}, {0, 1, 2}, 1.5, true},
        {"a sparse plane", 0.1, {0, 4, 12}, {0, 4, 12}, {0, 4, 3}, 1.5, true},
        {"without z", 0.1, {0, 4, 12}, {0, 4, 12}, {0, 4, 3}, 1.5, false},
        {"points that merge", 1, {0, 0.5, 30}, {0, 0.5, 30}, {0, 0.5, 3}, 0.25, true},
        {"no fuzz", 0, {0, 1, 20}, {0, 1, 20}, {0, 1, 2}, 0.5, true},
        {"enough points to wait in a backlog", 0.1, {0, 1, 60}, {0, 1, 60}, {0, 1, 2}, 0.5, true},
    };
    for (const auto& c : cases) {
        G2D_PtTable* flat = G2D_PtTableNew(c.fuzz, nullptr);
        G3D_PtTable* solid = G3D_PtTableNew(c.fuzz, c.usez, nullptr);
        const auto flatPoint = [&](std::mt19937& random) {
            return G2D_Pt{c.x.draw(random), c.y.draw(random)};
        };
        const auto solidPoint = [&](std::mt19937& random) {
            return G3D_Pt{c.x.draw(random), c.y.draw(random), c.z.draw(random)};
        };
        enterAndChange(flat, flatPoint, c.nudge, c.name);
        enterAndChange(solid, solidPoint, c.nudge, c.name);
        G2D_PtTableFree(flat);
        G3D_PtTableFree(solid);
    }
}

/// Changes a point at its address, in the table and in the plain one.
template <class Table, class Plain, class Pt>
void changeAt(Table* table, Plain& plain, int id, const Pt& to) {
    *addressOf(table, id) = to;
    plain.lend(id);
    plain.byId[id] = coordinates(to);
}

// Points that arrive far apart in the order wait in a backlog until the order is needed whole. A
// change that leaves a point where it sorts, at its address or by Set, is taken in without it, or
// changing a point and entering another by turns would sweep the whole order each time. Points
// made equal to points that wait are taken in as any others.
template <class Table>
void expectChangesInPlaceToLeaveTheBacklog(Table* table, const char* name) {
    using Pt = std::remove_pointer_t<decltype(addressOf(table, 0))>;
    constexpr int count = 3000;
    auto plain = plainFor(table);
    for (int id = 0; id < count; ++id) {
        const Pt p = onAGrid<Pt>(id, count);
        enter(table, p);
        plain.enter(coordinates(p));
    }
    const std::uint32_t waiting = table->points.backlog.size();
    ASSERT_GT(waiting, 0U) << name;
    for (const int id : {0, 1, count / 2, count - 1}) {
        Pt raised = *addressOf(table, id);
        raise(raised);
        changeAt(table, plain, id, raised);
        if constexpr (std::is_same_v<Table, G3D_PtTable>) {
            G3D_Pt set = G3D_PtTableGet(table, count - 1 - id);
            raise(set);
            G3D_PtTableSet(table, count - 1 - id, &set);
            plain.set(count - 1 - id, coordinates(set));
        }
        EXPECT_EQ(contains(table, beside(raised)), plain.find(coordinates(beside(raised)))) << name;
    }
    EXPECT_EQ(table->points.backlog.size(), waiting) << name;

    for (std::uint32_t at = 0; at < 8; ++at) {
        const Pt waits = table->points[table->points.backlog[at * waiting / 8]];
        const double nextY = waits.y + (waits.y > 0 ? -1 : 1);
        int next = 0;
        while (table->points[next].x != waits.x || table->points[next].y != nextY) ++next;
        changeAt(table, plain, next, waits);
    }
    expectTheSameSearches(table, plain, name);
}

TEST(PointTable, AChangeThatKeepsThePointWhereItSortsLeavesTheBacklogWaiting) {
    inThePlaneAndInSpace(
        [](auto* table, const char* name) { expectChangesInPlaceToLeaveTheBacklog(table, name); });
}

// Written to after the table has forgotten them, addresses leave points where the table does not
// look for them. The searches may then miss those points, but give ids that exist, and the table
// keeps working.
template <class Table>
void expectLateChangesToHarmNothing(Table* table, const char* name) {
    using Pt = std::remove_pointer_t<decltype(addressOf(table, 0))>;
    constexpr int count = 3000;
    std::mt19937 random(9);
    for (int id = 0; id < count; ++id) enter(table, onAGrid<Pt>(id, count));
    std::vector<Pt*> addresses;
    for (int id = 0; id < count; ++id) addresses.push_back(addressOf(table, id));
    EXPECT_EQ(contains(table, onAGrid<Pt>(7, count)), 7) << name;
    for (Pt* address : addresses) *address = onAGrid<Pt>(random() % count, count);
    for (int id = 0; id < count; ++id) {
        const Pt p = beside(onAGrid<Pt>(random() % (2 * count), 2 * count));
        EXPECT_LT(contains(table, p), static_cast<int>(table->points.size())) << name;
        raise(*addressOf(table, id));
        const int entered = enter(table, p);
        EXPECT_TRUE(entered >= 0 && entered <= count + id) << name;
        if constexpr (std::is_same_v<Table, G3D_PtTable>) G3D_PtTableSet(table, id, &p);
    }
    Table* copy = copyOf(table);
    Pt far = onAGrid<Pt>(0, count);
    far.x = 1e6;
    const int stored = static_cast<int>(copy->points.size());
    EXPECT_EQ(enter(copy, far), stored) << name;
    release(copy);
}

TEST(PointTable, ChangesAtForgottenAddressesHarmNothing) {
    inThePlaneAndInSpace(
        [](auto* table, const char* name) { expectLateChangesToHarmNothing(table, name); });
}

TEST(PointTable, InThePlaneTheNearestWinsAndACopyTakesTheFuzz) {
    support::CountingMemoryMgr memory;
    G2D_PtTable* table = G2D_PtTableNew(1, &memory);
    for (const G2D_Pt p : {G2D_Pt{0, 3}, G2D_Pt{0, 0}, G2D_Pt{9, -1}}) enter(table, p);
    G2D_PtTable copy;
    G2D_PtTableInitAsCopy(&copy, table);
    G2D_PtTableMakeEmpty(table);
    EXPECT_EQ(G2D_PtTableLength(table), 0);
    EXPECT_TRUE(G2D_MbrIsNil(&table->mbr));

    EXPECT_EQ(enter(&copy, {0, 1.75}), 0);
    EXPECT_EQ(enter(&copy, {0.25, 1.5}), 1);  // a tie goes to the first in order
    EXPECT_EQ(enter(&copy, {7.5, -1}), 2);    // the first point beyond the fuzz in x still counts
    EXPECT_THAT(G2D_PtTableGet(&copy, 2), FieldsAre(9, -1));
    EXPECT_THAT(copy.mbr, FieldsAre(FieldsAre(0, 9), FieldsAre(-1, 3)));
    G2D_PtTablePurge(&copy);
    G2D_PtTableFree(table);
    EXPECT_EQ(memory.liveBlocks, 0);
}

TEST(PointTable, InSpaceACopyKeepsItsFuzzAndSetLeavesTheBox) {
    support::CountingMemoryMgr memory;
    G3D_PtTable* table = G3D_PtTableNew(1, 0, &memory);
    enter(table, {1, 1, 5});
    enter(table, {9, 9, 5});
    G3D_PtTable* copy = G3D_PtTableCopy(table);
    G3D_PtTable* exact = G3D_PtTableNew(0, 1, &memory);
    for (const double x : {5, 6, 7, 8}) enter(exact, {x, 0, 0});
    G3D_PtTableBeCopyOf(exact, table);
    G3D_PtTableMakeEmpty(table);
    EXPECT_EQ(enter(table, {9, 9, 5}), 0);
    EXPECT_EQ(enter(table, {9, 8.5, 0}), 0);
    EXPECT_EQ(enter(exact, {1, 1, 5}), 0);
    EXPECT_EQ(enter(exact, {1, 1, 0}), 2);

    const G3D_Pt moved{20, 0, 0};
    G3D_PtTableSet(copy, 0, &moved);
    EXPECT_EQ(copy->mbr.xrange.max, 9);
    EXPECT_EQ(enter(copy, {20.5, 0, 7}), 0);
    EXPECT_EQ(enter(copy, {1, 1, 5}), 2);
    for (G3D_PtTable* each : {table, copy, exact}) G3D_PtTableFree(each);
    EXPECT_EQ(memory.liveBlocks, 0);
}

support::BigEndianBytes fileOfTwoPoints() {
    support::BigEndianBytes file;
    file.add<std::int32_t>(2).add<double>(0.25).add<std::int32_t>(1);
    file.add<std::int32_t>(1).add<std::int32_t>(0);
    return file.add<Xyz>({4, 5, 6}).add<Xyz>({1, 2, -3.5});
}

int readTable(G3D_PtTable* table, const std::string& bytes) {
    std::FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    const int count = G3D_ReadPointTable(table, file);
    std::fclose(file);
    return count;
}

std::string hex(const std::string& bytes) {
    std::string digits;
    for (const char byte : bytes) {
        digits += "0123456789abcdef"[static_cast<unsigned char>(byte) >> 4];
        digits += "0123456789abcdef"[byte & 0xf];
    }
    return digits;
}

TEST(PointTableFile, IsWrittenByteForByte) {
    G3D_PtTable* table = G3D_PtTableNew(0.25, 1, nullptr);
    enter(table, {4, 5, 6});
    enter(table, {1, 2, -3.5});
    std::FILE* file = std::tmpfile();
    EXPECT_EQ(G3D_WritePointTable(table, file), 2);
    std::rewind(file);
    std::string bytes(100, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    // Spelt out by hand, so that no encoder is shared with the code under test.
    EXPECT_EQ(hex(bytes),
              "00000002"          // the count
              "3fd0000000000000"  // the fuzz, 0.25
              "00000001"          // use z
              "0000000100000000"  // the ids in key order: (1, 2, -3.5) sorts first
              "4010000000000000"
              "4014000000000000"
              "4018000000000000"  // point 0: 4, 5, 6
              "3ff0000000000000"
              "4000000000000000"
              "c00c000000000000");  // point 1: 1, 2, -3.5
    EXPECT_EQ(bytes, fileOfTwoPoints().str());

    std::FILE* readOnly = std::fopen("/dev/null", "r");
    EXPECT_EQ(G3D_WritePointTable(table, readOnly), 0);
    std::fclose(readOnly);
    G3D_PtTableFree(table);
}

// The table keeps the default of the moment, and gives its blocks back there however the default
// changes afterwards.
TEST(PointTableFile, IsReadIntoAWorkingTableWithANilBox) {
    support::CountingMemoryMgr memory;
    WVMEMMGR_MemoryMgr* original = WVMEMMGR_DefaultMemoryMgr();
    WVMEMMGR_SetDefaultMemoryMgr(&memory);
    G3D_PtTable table;
    EXPECT_EQ(readTable(&table, fileOfTwoPoints().str()), 2);
    WVMEMMGR_SetDefaultMemoryMgr(original);

    EXPECT_EQ(table.memmgr, &memory);
    EXPECT_TRUE(G3D_MbrIsNil(&table.mbr));
    EXPECT_THAT(G3D_PtTableGet(&table, 1), FieldsAre(1, 2, -3.5));
    EXPECT_EQ(enter(&table, {4.2, 5, 6}), 0);
    EXPECT_EQ(enter(&table, {4, 5, 7}), 2);
    G3D_PtTablePurge(&table);
    EXPECT_EQ(memory.liveBlocks, 0);
}

TEST(PointTableFile, ADamagedOneGivesAnEmptyTableThatWorks) {
    std::vector<std::string> files = {
        fileOfTwoPoints().put<std::int32_t>(0, -1).str(),
        fileOfTwoPoints().put<std::int32_t>(0, INT32_MAX).str(),
        fileOfTwoPoints().put<double>(4, -1).str(),
        fileOfTwoPoints().put<double>(4, NAN).str(),
        fileOfTwoPoints().put<double>(4, HUGE_VAL).str(),
        fileOfTwoPoints().put<std::int32_t>(16, 2).str(),
        fileOfTwoPoints().put<std::int32_t>(16, -1).str(),
        fileOfTwoPoints().put<std::int32_t>(16, 0).str(),  // one id twice
        fileOfTwoPoints().put<double>(24, -9).str(),       // out of order
    };
    const std::string whole = fileOfTwoPoints().str();
    for (std::size_t size = 0; size < whole.size(); ++size) files.push_back(whole.substr(0, size));

    for (const std::string& bytes : files) {
        SCOPED_TRACE(&bytes - files.data());
        G3D_PtTable table;
        EXPECT_EQ(readTable(&table, bytes), 0);
        EXPECT_EQ(enter(&table, {1, 2, -3.5}), 0);
        EXPECT_EQ(enter(&table, {4, 5, 6}), 1);
        G3D_PtTablePurge(&table);
    }
}

}  // namespace
