// The limit on how far a file may expand. A few bytes can ask for any number of copies, so whatever
// makes copies, or further paths to one node, pays for them here before it allocates anything.
#pragma once

#include <cstdint>

namespace flt {

class Budget {
public:
    /// In nodes and geosets: room for a million instances of twenty each.
    static constexpr std::uint64_t limit = 20'000'000;

    /// What one vertex of a replicated face costs.
    static constexpr std::uint64_t perVertex = 4;

    /// False if `count` things of that `cost` are more than is left. The caller then makes none of
    /// them; the budget stays exceeded, and the load fails.
    [[nodiscard]] bool charge(std::uint64_t count, std::uint64_t cost = 1) {
        if (cost != 0 && count > left_ / cost) exceeded_ = true;
        if (!exceeded_) left_ -= count * cost;
        return !exceeded_;
    }

    bool exceeded() const { return exceeded_; }

private:
    std::uint64_t left_ = limit;
    bool exceeded_ = false;
};

/// Of the load in progress.
inline Budget expansion;

}  // namespace flt
