/*
 * Times two kinds of point table under the same patterns of calls and hands Results the ratios to
 * judge. Plane and Space give the two C interfaces one set of names, so that a pattern can be
 * written once, as a template, over the points of a Lattice. For each run timePattern makes a new
 * table, fills it if the pattern wants that, and times the pattern alone. addKind registers each
 * pattern at two sizes and adds its comparisons, which find their results through the names that
 * benchmarkName builds.
 */
#include "pointTables.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "wvgeom/pointTable.h"

namespace bench {
namespace {

constexpr double fuzz = 0.25;
constexpr int smaller = 40'000;
constexpr int runs = 7;

/// Point `id` of `count`: they lie on a grid with 200 to a column, a whole unit apart so that none
/// merges, and arrive in no order.
struct Lattice {
    int count;

    // 7919 is prime and divides neither 40,000 nor 80,000, so each id gets a place of its own.
    // With 40,000 points, id 6 gives 47,514 % 40,000 = 7,514, which is column 37, y 114. The
    // product is a long long because an int would overflow above id 271,181.
    int place(int id) const { return static_cast<int>(id * 7919LL % count); }
    double x(int id) const { return place(id) / 200; }
    double y(int id) const { return place(id) % 200; }
    double z(int id) const { return place(id) % 13 * 0.5; }
};

/// A plane and a space table, through one set of names.
struct Plane {
    using Table = G2D_PtTable;
    using Pt = G2D_Pt;
    static Table* make() { return G2D_PtTableNew(fuzz, nullptr); }
    static void free(Table* table) { G2D_PtTableFree(table); }
    static Pt at(const Lattice& lattice, int id) { return {lattice.x(id), lattice.y(id)}; }
    static int enter(Table* table, const Pt& p) { return G2D_PtTableEnter(table, &p); }
    static bool contains(const Table* table, const Pt& p) {
        int id = 0;
        return G2D_PtTableContains(table, &p, &id);
    }
    static Pt* address(Table* table, int id) { return G2D_PtTableGetRef(table, id); }
    /// A change that keeps the point where it sorts: the next point of its column is a unit on.
    static void raise(Pt& p) { p.y += 0.125; }
    // 0.1 is within the fuzz of 0.25. In the plane that holds even for a point raised since: 0.1
    // across and 0.125 up make a distance of 0.16.
    static Pt nearby(Pt p) { return {p.x + 0.1, p.y}; }
};

struct Space {
    using Table = G3D_PtTable;
    using Pt = G3D_Pt;
    static Table* make() { return G3D_PtTableNew(fuzz, 1, nullptr); }
    static void free(Table* table) { G3D_PtTableFree(table); }
    static Pt at(const Lattice& lattice, int id) {
        return {lattice.x(id), lattice.y(id), lattice.z(id)};
    }
    static int enter(Table* table, const Pt& p) { return G3D_PtTableEnter(table, &p); }
    static bool contains(const Table* table, const Pt& p) {
        int id = 0;
        return G3D_PtTableContains(table, &p, &id);
    }
    static Pt* address(Table* table, int id) { return G3D_PtTableGetRef(table, id); }
    // A whole unit is four times the fuzz, so a search beside the point's old place is no longer
    // near it.
    static void raise(Pt& p) { p.z += 1; }
    static Pt nearby(Pt p) { return {p.x + 0.1, p.y, p.z}; }
};

template <class Kind>
using Pattern = std::function<void(typename Kind::Table*, const Lattice&)>;

template <class Kind>
void enterAll(typename Kind::Table* table, const Lattice& lattice) {
    for (int id = 0; id < lattice.count; ++id) Kind::enter(table, Kind::at(lattice, id));
}

/// Times the pattern on a table that holds the lattice already, or on an empty one.
template <class Kind>
void timePattern(benchmark::State& state, Pattern<Kind> pattern, bool filled, int count) {
    const Lattice lattice{count};
    for (auto _ : state) {
        // Each run needs a new table, since patterns move points and add others. Filling and
        // freeing stay outside the clock.
        typename Kind::Table* table = Kind::make();
        if (filled) enterAll<Kind>(table, lattice);
        const auto start = std::chrono::steady_clock::now();
        pattern(table, lattice);
        const std::chrono::duration<double> time = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(time.count());
        Kind::free(table);
    }
}

template <class Kind>
void readAll(typename Kind::Table* table, const Lattice& lattice) {
    double sum = 0;
    for (int id = 0; id < lattice.count; ++id) sum += Kind::address(table, id)->x;
    // Without a use for the sum, the compiler could drop the reads.
    benchmark::DoNotOptimize(sum);
}

template <class Kind>
void raiseAll(typename Kind::Table* table, const Lattice& lattice) {
    // The points change through their addresses, with no call that tells the table.
    for (int id = 0; id < lattice.count; ++id) Kind::raise(*Kind::address(table, id));
}

template <class Kind>
void searchAll(typename Kind::Table* table, const Lattice& lattice) {
    for (int id = 0; id < lattice.count; ++id) {
        // The search goes to the place where the point was entered, even if raiseAll has moved it
        // since.
        benchmark::DoNotOptimize(Kind::contains(table, Kind::nearby(Kind::at(lattice, id))));
    }
}

template <class Kind>
void raiseEachThenMerge(typename Kind::Table* table, const Lattice& lattice) {
    for (int id = 0; id < lattice.count; ++id) {
        typename Kind::Pt* p = Kind::address(table, id);
        Kind::raise(*p);
        // The new point is a copy, 0.1 from the one just raised and so within the fuzz: each entry
        // has a point to merge with.
        benchmark::DoNotOptimize(Kind::enter(table, Kind::nearby(*p)));
    }
}

/// Each point is raised, and then a point is entered that is new, beside another column.
template <class Kind>
void raiseEachThenEnter(typename Kind::Table* table, const Lattice& lattice) {
    for (int id = 0; id < lattice.count; ++id) {
        Kind::raise(*Kind::address(table, id));
        typename Kind::Pt p = Kind::at(lattice, id);
        // This is at least 0.5 from every column, twice the fuzz, so there is nothing to merge
        // with and the table ends with twice its points.
        p.x += 0.5;
        benchmark::DoNotOptimize(Kind::enter(table, p));
    }
}

void setAll(G3D_PtTable* table, const Lattice& lattice) {
    for (int id = 0; id < lattice.count; ++id) {
        // This works on a copy and writes it back, so it changes the points without taking an
        // address.
        G3D_Pt p = G3D_PtTableGet(table, id);
        Space::raise(p);
        G3D_PtTableSet(table, id, &p);
    }
}

template <class Kind>
struct Named {
    const char* name;   ///< of the benchmark
    const char* title;  ///< in the table of results
    Pattern<Kind> pattern;
    bool filled;
};

template <class Kind>
std::vector<Named<Kind>> patterns() {
    const auto then = [](Pattern<Kind> first, Pattern<Kind> second) -> Pattern<Kind> {
        // The captures are copies, as the function outlives the parameters. Both steps run under
        // one clock.
        return [=](typename Kind::Table* table, const Lattice& lattice) {
            first(table, lattice);
            second(table, lattice);
        };
    };
    return {
        {"enter", "enter", enterAll<Kind>, false},
        {"search", "search all", searchAll<Kind>, true},
        {"readThenSearch", "read all, then search", then(readAll<Kind>, searchAll<Kind>), true},
        {"raiseThenSearch", "raise all, then search", then(raiseAll<Kind>, searchAll<Kind>), true},
        {"raiseAndMerge", "raise and merge each", raiseEachThenMerge<Kind>, true},
        {"raiseAndEnter", "raise each, enter another", raiseEachThenEnter<Kind>, true},
    };
}

std::string benchmarkName(const char* kind, const char* pattern, int count) {
    return std::string("points/") + kind + "/" + pattern + "/" + std::to_string(count);
}

template <class Kind>
void addKind(const char* kind, std::vector<Named<Kind>> named, Results& results) {
    for (const Named<Kind>& each : named) {
        for (const int count : {smaller, 2 * smaller}) {
            const std::string name = benchmarkName(kind, each.name, count);
            benchmark::RegisterBenchmark(name.c_str(), timePattern<Kind>, each.pattern, each.filled,
                                         count)
                ->UseManualTime()
                ->Iterations(1)
                ->Repetitions(runs)
                ->Unit(benchmark::kMillisecond);
        }
        const std::string title = std::string(kind) + ", " + each.title;
        // Linear work gives a ratio of 2 and quadratic work 4, so 2.5 leaves room for a logarithm
        // but not for a square.
        results.compare(title + ", twice the points", benchmarkName(kind, each.name, 2 * smaller),
                        benchmarkName(kind, each.name, smaller), 2.5);
        // Entering is the yardstick and is not set against itself. The std::string makes this
        // compare text, where two pointers would compare addresses.
        if (std::string(each.name) == "enter") continue;
        results.compare(title + ", against entering", benchmarkName(kind, each.name, 2 * smaller),
                        benchmarkName(kind, "enter", 2 * smaller), 3);
    }
}

}  // namespace

void addPointTables(Results& results) {
    addKind<Plane>("plane", patterns<Plane>(), results);
    std::vector<Named<Space>> inSpace = patterns<Space>();
    inSpace.push_back({"readThenSet", "read all, then set",
                       [](G3D_PtTable* table, const Lattice& lattice) {
                           readAll<Space>(table, lattice);
                           setAll(table, lattice);
                       },
                       true});
    // Here, unlike in the pattern above, no address has been handed out before the points are set.
    inSpace.push_back({"set", "set all", setAll, true});
    addKind<Space>("space", inSpace, results);
}

}  // namespace bench
