// What each fuzz target defines. The harness gives these to libFuzzer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

/// Good inputs to start from, made by the tests' writers.
std::vector<std::string> seeds();

/// Does with one input what an application would, and leaves nothing behind.
void run(std::string_view input);

}  // namespace fuzz
