// The limit on how far a file may expand. A few bytes can ask for any number of copies, so whatever
// makes copies, or further paths to one node, pays for them here before it allocates anything.
#pragma once

#include <cstdint>

namespace flt {

/// Counts in nodes and geosets.
class Budget {
public:
    /// What one vertex of a replicated face costs.
    static constexpr std::uint64_t perVertex = 2;

    /// Large databases may expand further than small ones.
    void allowForFile(std::uint64_t bytes) { limit_ += bytes / bytesPerNode; }

    std::uint64_t limit() const { return limit_; }

    /// False if `count` things of that `cost` are more than is left. The caller then makes none of
    /// them; the budget stays exceeded, and the load fails.
    [[nodiscard]] bool charge(std::uint64_t count, std::uint64_t cost = 1) {
        if (cost != 0 && count > (limit_ - spent_) / cost) exceeded_ = true;
        if (!exceeded_) spent_ += count * cost;
        return !exceeded_;
    }

    /// The same for the size of the finished tree, which is held against the whole limit.
    [[nodiscard]] bool admits(std::uint64_t size) {
        if (size > limit_) exceeded_ = true;
        return !exceeded_;
    }

    bool exceeded() const { return exceeded_; }

private:
    static constexpr std::uint64_t bytesPerNode = 4;

    std::uint64_t limit_ = 10'000'000;  // a million instances of ten nodes, from the smallest file
    std::uint64_t spent_ = 0;
    bool exceeded_ = false;
};

/// Of the load in progress.
inline Budget expansion;

}  // namespace flt
