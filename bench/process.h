// Running a program to its end, and what that cost.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bench {

struct Cost {
    double seconds;
    double peakBytes;
};

/// Runs the program named first, without its output. None if it does not succeed.
std::optional<Cost> runProcess(std::vector<std::string> arguments);

}  // namespace bench
