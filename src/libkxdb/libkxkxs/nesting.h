// Scene lists may name scene lists. This keeps such a load finite, and its size within reason.
#pragma once

#include <cstddef>

class kxNode;

namespace kxs {

/// One scene list while it is being read, within those that led to it.
class Nesting {
public:
    static constexpr std::size_t maxDepth = 32;

    /// What one load may spend on lists that it reads for a second time or more. A first reading is
    /// free, since the file's own size pays for it.
    static constexpr std::size_t maxRepeatedModels = 100'000;
    static constexpr std::size_t maxRepeatedText = 64 << 20;
    static constexpr std::size_t maxRepeatedMemory = 1 << 30;

    explicit Nesting(const char* path);
    ~Nesting();
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

    /// Why the list must not be read, to follow its name in a message; null when it may be.
    const char* refusal() const { return refusal_; }

    void countText(std::size_t bytes) const;

    /// Loads a model of this list through the toolkit, and counts what that costs.
    kxNode* loadModel(const char* name) const;

private:
    const char* refusal_ = nullptr;
    bool isRepeat_ = false;
};

}  // namespace kxs
