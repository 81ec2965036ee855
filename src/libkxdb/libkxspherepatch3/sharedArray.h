#pragma once

#include <memory>
#include <utility>

#include "kx/ref.h"
#include "libkxspherepatch3/fatalError.h"

namespace spherepatch {

/// A reference to a block of the shared arena, which a geoset may hold too. Elements of a plain
/// type start with no value, so that pages which no frame uses are never touched.
template <class T>
class SharedArray {
public:
    SharedArray() = default;

    /// If there is no room, `expression` is the check that fails.
    SharedArray(int size, const char* expression, int line = __builtin_LINE())
        : block_(nodeCheck.exists(kxMemory::malloc(size * sizeof(T), kxGetSharedArena()),
                                  expression, line)),
          size_(size) {
        std::uninitialized_default_construct_n(data(), size_);
    }

    SharedArray& operator=(SharedArray&& other) noexcept {
        std::swap(block_, other.block_);
        std::swap(size_, other.size_);
        return *this;
    }

    ~SharedArray() { std::destroy_n(data(), size_); }

    T* data() const { return static_cast<T*>(block_.get()); }
    T& operator[](int index) const { return data()[index]; }

private:
    kx::Hold block_;
    int size_ = 0;
};

}  // namespace spherepatch
