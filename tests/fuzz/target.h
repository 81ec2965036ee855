// What each fuzz target defines. The harness gives these to libFuzzer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// libFuzzer's own mutation, for a target's mutator to build on. Returns the new size.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* bytes, std::size_t size, std::size_t maxSize);

namespace fuzz {

/// Good inputs to start from, made by the tests' writers.
std::vector<std::string> seeds();

/// Does with one input what an application would, and leaves nothing behind.
void run(std::string_view input);

}  // namespace fuzz
