// Gathers the runs of the benchmarks, and sets them against their goals.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

/// The counter in which a benchmark reports its memory.
constexpr const char* bytesCounter = "bytes";

/// Prints a line for each benchmark as it ends.
class Results : public benchmark::ConsoleReporter {
public:
    /// A line of the table: the time of one benchmark may be at most `goal` times that of another.
    struct Comparison {
        std::string title, measured, against;
        double goal;
    };

    Results() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override;

    /// Adds a line to the table: the time of one benchmark may be at most `goal` times that of
    /// another.
    void compare(std::string title, std::string measured, std::string against, double goal);

    /// Leaves out the measures whose benchmarks have not run.
    void printTable() const;

    bool anyFailed() const { return anyFailed_; }

private:
    struct Result {
        double seconds;  ///< of the fastest run: whatever else the machine does can only add
        double bytes;    ///< of the largest
    };

    const Result* find(const std::string& name) const;
    void printComparison(const Comparison& row, int width) const;

    std::vector<Comparison> comparisons_;
    std::map<std::string, Result> results_;
    bool anyFailed_ = false;
};

}  // namespace bench
