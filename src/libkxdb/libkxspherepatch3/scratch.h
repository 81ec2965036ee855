#pragma once

#include <cstddef>
#include <memory_resource>

namespace spherepatch {

/// Room on the stack for the work arrays of one call. Only a grid of several hundred lines
/// outgrows it, and then goes on in the heap.
class Scratch : public std::pmr::monotonic_buffer_resource {
public:
    Scratch() : monotonic_buffer_resource(bytes_, sizeof bytes_) {}

private:
    std::byte bytes_[16 * 1024];
};

}  // namespace spherepatch
