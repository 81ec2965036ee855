// The benchmarks. They run in the folder that writeInputs has filled.

#include <malloc.h>

#include <cmath>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "kx/memoryUse.h"
#include "process.h"
#include "results.h"
#include "support/scene.h"

namespace bench {
namespace {

constexpr int repetitions = 10;

/// A whole process, from its start to its end.
void timeProcess(benchmark::State& state, const std::vector<std::string>& command) {
    for (auto _ : state) {
        const std::optional<Cost> cost = runProcess(command);
        if (!cost) return state.SkipWithError("the program failed");
        state.SetIterationTime(cost->seconds);
        state.counters[bytesCounter] = cost->peakBytes;
    }
}

/// What the toolkit has handed out, and what has been taken from the C library.
double memoryInUse() {
    const auto heap = mallinfo2();
    return static_cast<double>(kxGetBytesInUse() + heap.uordblks + heap.hblkhd);
}

/// The frames after the first, with the eye circling just above a sphere of radius 1.
void timeFrames(benchmark::State& state, const std::string& file) {
    static std::map<std::string, support::Scene> scenes;  // loaded once for all repetitions
    support::Scene& scene = scenes[file];
    if (!scene) scene = support::Scene::load(file);
    if (!scene) return state.SkipWithError("the file did not load");

    constexpr float distance = 1.001f;
    support::Viewer viewer(scene.root(), {distance, 0, 0});
    viewer.runFrames(1);
    float angle = 0;
    const double before = memoryInUse();
    for (auto _ : state) {
        angle += 0.001f;
        viewer.moveEye({distance * std::cos(angle), distance * std::sin(angle), 0});
        viewer.runFrames(1);
    }
    const double growth = memoryInUse() - before;
    state.counters[bytesCounter] = growth;
}

void addProcess(const std::string& name, const std::vector<std::string>& command) {
    benchmark::RegisterBenchmark(name.c_str(), timeProcess, command)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->Unit(benchmark::kMillisecond);
}

void addFrames(const char* name, const char* file, int frames) {
    benchmark::RegisterBenchmark(name, timeFrames, file)
        ->UseRealTime()
        ->Iterations(frames)
        ->Repetitions(repetitions)
        ->Unit(benchmark::kMicrosecond);
}

// The processes come first: a child's peak memory starts from that of its parent.
void addAll() {
    addProcess("bare/smallPages", {BARE_PASS, "city.flt", "--small-pages"});
    addProcess("bare/hugePages", {BARE_PASS, "city.flt"});
    for (const std::filesystem::path file :
         {"city.flt", "cityMaterials.flt", "city4.flt", "mixedCity.flt", "mixedCityMaterials.flt",
          "children.flt", "children4.flt", "lightPoints.flt", "lightPoints4.flt", "references.flt",
          "references4.flt", "commands.kxs", "commands4.kxs", "lods.flt", "lods4.flt",
          "terrain.flt", "terrain4.flt"}) {
        addProcess("load/" + file.stem().string(), {KXLOAD, "--summary", file});
    }
    addFrames("frame/drivers", "drivers.flt", 120);
    addFrames("frame/drivers4", "drivers4.flt", 120);
    addFrames("frame/sphere", "globe.spherepatch3", 2000);
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    bench::addAll();
    bench::Results results;
    benchmark::RunSpecifiedBenchmarks(&results);
    results.printTable();
    return results.anyFailed() ? 1 : 0;
}
