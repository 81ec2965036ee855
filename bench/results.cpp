/*
 * Reduces the repetitions of each benchmark to one result and prints ratios between results as a
 * Markdown table. The benchmark library calls ReportRuns as each benchmark ends, which stores the
 * fastest time and the largest memory under the registered name. printTable looks up the pairs of
 * names in the fixed lists here and in those that compare() added, so it has to come after the
 * runs. A row is tied to its benchmarks by these strings alone: a misspelt name makes the row
 * vanish without an error.
 */
#include "results.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

namespace bench {
namespace {

// Zero is free to mean this, as no ratio of two times above zero could meet it.
constexpr double noGoal = 0;

// Where the work is four times as large, linear growth gives a ratio of 4 and quadratic growth 16.
// The goals of 4.5 to 8 lie between the two.
const Results::Comparison comparisons[] = {
    {"the city, against the bare pass", "load/city", "bare/hugePages", 2},
    {"the city, against the bare pass on small pages", "load/city", "bare/smallPages", noGoal},
    {"the city with 2,000 materials, against 64", "load/cityMaterials", "load/city", 1.5},
    {"4 times the faces (240,000)", "load/city4", "load/city", 5},
    {"4 times the children of one group (40,000)", "load/children4", "load/children", 5},
    {"4 times the light points (40,000)", "load/lightPoints4", "load/lightPoints", 5},
    {"4 times the referenced files (4,000)", "load/references4", "load/references", 5},
    {"4 times the scene-list commands (40,000)", "load/commands4", "load/commands", 5},
    {"4 times the sibling LODs (8,000)", "load/lods4", "load/lods", 8},
    {"4 times the CAT triangles (175,000)", "load/terrain4", "load/terrain", 8},
    {"4 times the levels of a decal (200 of 200 faces)", "load/decals4", "load/decals", 4.5},
    {"a frame with 4 times the drivers (2,000)", "frame/drivers4", "frame/drivers", 5},
    {"4 times the light points, no two alike (40,000)", "load/unlikeLightPoints4",
     "load/unlikeLightPoints", noGoal},
    {"the mixed city, against the bare pass", "load/mixedCity", "bare/hugePages", noGoal},
    {"the mixed city with 2,000 materials, against 64", "load/mixedCityMaterials", "load/mixedCity",
     noGoal},
};

constexpr struct {
    const char* title;
    const char* measured;
    const char* file;
    double goal;
} peaks[] = {
    {"peak memory for the city, against the file", "load/city", "city.flt", 2.5},
    {"peak memory for the mixed city, against the file", "load/mixedCity", "mixedCity.flt", noGoal},
};

/// `width` is that of the column of titles.
void printRatio(const std::string& title, int width, double measured, double against,
                const char* unit, double goal) {
    const double ratio = measured / against;
    std::printf("| %-*s | %7.2f %s | %7.2f %s | %5.2f | ", width, title.c_str(), measured, unit,
                against, unit, ratio);
    if (goal == noGoal) {
        std::printf("%-10s |\n", "");
    } else {
        // A ratio equal to the goal still meets it: 3 ms against 1.5 ms is 2.00, and meets a goal
        // of 2.
        std::printf("%3.1f %-6s |\n", goal, ratio <= goal ? "met" : "MISSED");
    }
}

}  // namespace

void Results::ReportRuns(const std::vector<Run>& runs) {
    const Run* fastest = nullptr;
    double bytes = 0;
    for (const Run& run : runs) {
        // One failed run discards the whole benchmark: nothing is stored, so its rows are left out
        // of the table.
        if (run.error_occurred) {
            anyFailed_ = true;
            return ConsoleReporter::ReportRuns({run});
        }
        if (run.run_type != Run::RT_Iteration) continue;
        if (!fastest || run.GetAdjustedRealTime() < fastest->GetAdjustedRealTime()) fastest = &run;
        if (const auto counter = run.counters.find(bytesCounter); counter != run.counters.end()) {
            // As `bytes` starts at 0, a benchmark whose memory shrank is stored with 0, and so is
            // one without the counter.
            bytes = std::max(bytes, counter->second.value);
        }
    }
    // The library reports means and deviations in a call of their own. The loop has skipped them
    // all by then, and storing nothing keeps the result of the earlier call.
    if (!fastest) return;
    // The accumulated time is in seconds over all iterations, so this is the time of one frame or
    // one process. GetAdjustedRealTime would give it in the benchmark's own unit, ms or us.
    const double seconds = fastest->real_accumulated_time / fastest->iterations;
    // function_name leaves out what the library appends to the full name, such as the number of
    // repetitions, so it equals the name that was registered.
    results_[fastest->run_name.function_name] = {seconds, bytes};
    ConsoleReporter::ReportRuns({*fastest});
}

void Results::compare(std::string title, std::string measured, std::string against, double goal) {
    comparisons_.push_back({std::move(title), std::move(measured), std::move(against), goal});
}

const Results::Result* Results::find(const std::string& name) const {
    const auto found = results_.find(name);
    return found == results_.end() ? nullptr : &found->second;
}

void Results::printComparison(const Comparison& row, int width) const {
    const Result* measured = find(row.measured);
    const Result* against = find(row.against);
    if (!measured || !against) return;
    printRatio(row.title, width, measured->seconds * 1e3, against->seconds * 1e3, "ms", row.goal);
}

void Results::printTable() const {
    std::size_t width = std::strlen("measure");
    for (const auto& row : comparisons) width = std::max(width, row.title.size());
    for (const auto& row : comparisons_) width = std::max(width, row.title.size());
    for (const auto& row : peaks) width = std::max(width, std::strlen(row.title));
    // The `*` in a printf format takes an int, not a size_t.
    const int titles = static_cast<int>(width);
    std::printf("\n| %-*s |   measured |    against | ratio | at most    |\n", titles, "measure");
    std::printf("|%s|-----------:|-----------:|------:|------------|\n",
                std::string(width + 2, '-').c_str());
    for (const Comparison& row : comparisons) printComparison(row, titles);
    for (const Comparison& row : comparisons_) printComparison(row, titles);
    for (const auto& row : peaks) {
        const Result* measured = find(row.measured);
        if (!measured) continue;
        printRatio(row.title, titles, measured->bytes / 1e6,
                   std::filesystem::file_size(row.file) / 1e6, "MB", row.goal);
    }
    // The sphere has no other benchmark to be set against, so it gets a line of its own. The
    // growth is that of the whole run, not of one frame.
    if (const Result* sphere = find("frame/sphere")) {
        std::printf(
            "\nA sphere frame after the first takes %.1f us, and memory grows by %.0f bytes "
            "(at most 0: %s).\n",
            sphere->seconds * 1e6, sphere->bytes, sphere->bytes <= 0 ? "met" : "MISSED");
    }
}

}  // namespace bench
