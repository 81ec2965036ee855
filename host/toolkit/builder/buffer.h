// An array that grows by several values at a time. Unlike a std::vector it neither clears them
// first nor checks its room for each one, which tells in the builder's innermost loops.
#pragma once

#include <algorithm>
#include <memory>
#include <utility>

namespace kx {

template <class T>
class Buffer {
public:
    const T* data() const { return values_.get(); }
    std::size_t size() const { return size_; }

    /// Adds `count` values for the caller to write, and returns the first.
    T* extend(std::size_t count) {
        if (count > capacity_ - size_) grow(size_ + std::max(count, size_));
        return values_.get() + std::exchange(size_, size_ + count);
    }

    /// Keeps its room if that is for no more than `largestKept` values.
    void clear(std::size_t largestKept) {
        size_ = 0;
        if (capacity_ > largestKept) *this = {};
    }

private:
    void grow(std::size_t capacity) {
        std::unique_ptr<T[]> larger(new T[capacity]);
        std::copy_n(values_.get(), size_, larger.get());
        values_ = std::move(larger);
        capacity_ = capacity;
    }

    std::unique_ptr<T[]> values_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace kx
