// The benchmarks. They run in the folder that writeInputs has filled.

#include <malloc.h>

#include <cmath>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "kx/clipCenterNode.h"
#include "kx/loader.h"
#include "kx/memoryUse.h"
#include "libkxflt/common/converter.h"
#include "pointTables.h"
#include "process.h"
#include "results.h"
#include "support/scene.h"

namespace bench {
namespace {

/// A whole process, from its start to its end.
void timeProcess(benchmark::State& state, const std::vector<std::string>& command) {
    for (auto _ : state) {
        const std::optional<Cost> cost = runProcess(command);
        // SkipWithError does not leave the function by itself, hence the return. The library hands
        // the error on to Results::ReportRuns.
        if (!cost) return state.SkipWithError("the program failed");
        state.SetIterationTime(cost->seconds);
        state.counters[bytesCounter] = cost->peakBytes;
    }
}

/// What the toolkit has handed out, and what has been taken from the C library.
double memoryInUse() {
    // The C library counts blocks from its heaps in uordblks and those it maps one by one in
    // hblkhd, so without the second large allocations would go unseen.
    const auto heap = mallinfo2();
    return static_cast<double>(kxGetBytesInUse() + heap.uordblks + heap.hblkhd);
}

/// The frames after the first, with the eye circling just above a sphere of radius 1. Behaviours
/// are on, or a .flt file's drivers would be passed over and never run.
void timeFrames(benchmark::State& state, const std::string& file) {
    kxdConverterMode("flt", flt::mode::behaviors, 1);
    const support::Scene scene = support::Scene::load(file);
    if (!scene) return state.SkipWithError("the file did not load");

    constexpr float distance = 1.001f;
    support::Viewer viewer(scene.root(), {distance, 0, 0});
    kxuProcessClipCenters(scene.root(), viewer.pipe());
    // This frame runs before memory is read, so that what it sets up counts neither as growth nor
    // as time.
    viewer.runFrames(1);
    float angle = 0;
    const double before = memoryInUse();
    for (auto _ : state) {
        // A milliradian a frame: 20,000 frames turn the eye by 20 radians, a little over three
        // times round.
        angle += 0.001f;
        viewer.moveEye({distance * std::cos(angle), distance * std::sin(angle), 0});
        viewer.runFrames(1);
    }
    // The growth over all the frames together, not per frame. It is below zero if memory was given
    // back.
    const double growth = memoryInUse() - before;
    state.counters[bytesCounter] = growth;
}

// Each repetition runs one process, so that ReportRuns sees the time of every run and can pick the
// fastest. Several iterations in one run would reach it only as a sum.
void addProcess(const std::string& name, const std::vector<std::string>& command, int runs) {
    benchmark::RegisterBenchmark(name.c_str(), timeProcess, command)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(runs)
        ->Unit(benchmark::kMillisecond);
}

void addLoads(const std::vector<std::filesystem::path>& files, int runs) {
    for (const std::filesystem::path& file : files) {
        // The stem makes the name, as in load/city for city.flt. The tables in results.cpp look
        // results up by that name, so a file renamed only here loses its rows.
        addProcess("load/" + file.stem().string(), {KXLOAD, "--summary", file}, runs);
    }
}

void addFrames(const char* name, const char* file, int frames, int runs) {
    benchmark::RegisterBenchmark(name, timeFrames, file)
        ->UseRealTime()
        ->Iterations(frames)
        ->Repetitions(runs)
        ->Unit(benchmark::kMicrosecond);
}

void addAll(Results& results) {
    constexpr int manyRuns = 20;
    constexpr int fewRuns = 3;
    // barePass asks for huge pages only when the file is its sole argument, so the flag turns them
    // off.
    addProcess("bare/smallPages", {BARE_PASS, "city.flt", "--small-pages"}, fewRuns);
    addProcess("bare/hugePages", {BARE_PASS, "city.flt"}, manyRuns);
    addLoads({"city.flt", "cityMaterials.flt", "city4.flt", "mixedCity.flt",
              "mixedCityMaterials.flt", "children.flt", "children4.flt", "lightPoints.flt",
              "lightPoints4.flt", "references.flt", "references4.flt", "commands.kxs",
              "commands4.kxs", "lods.flt", "lods4.flt", "decals.flt", "decals4.flt"},
             manyRuns);
    addLoads({"unlikeLightPoints.flt", "unlikeLightPoints4.flt", "terrain.flt", "terrain4.flt"},
             fewRuns);
    addFrames("frame/drivers", "drivers.flt", 120, manyRuns);
    addFrames("frame/drivers4", "drivers4.flt", 120, manyRuns);
    addFrames("frame/sphere", "globe.spherepatch3", 20'000, 1);
    addPointTables(results);
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    bench::Results results;
    bench::addAll(results);
    benchmark::RunSpecifiedBenchmarks(&results);
    results.printTable();
    // A missed goal shows in the table alone; only a benchmark that ended in an error makes the
    // status 1.
    return results.anyFailed() ? 1 : 0;
}
