// The limit on how far a file may expand. A few bytes can ask for any number of copies, so whatever
// makes copies, or further paths to one node, pays for them here before it allocates anything.
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>

#include "kx/memoryUse.h"
#include "libkxflt/common/fileId.h"

namespace flt {

/// Counts in nodes and geosets.
class Budget {
public:
    /// What one vertex of a replicated face costs.
    static constexpr std::uint64_t perVertex = 2;

    /// The bytes of memory that count as much as a node.
    static constexpr std::int64_t memoryPerCost = 128;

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

    /// The first reading of a file raises the limit, so that large databases may expand further
    /// than small ones. Each further one is charged: references can ask for those without end.
    bool payForReading(const std::optional<FileId>& file, std::uint64_t bytes) {
        if (!file || !filesRead_.insert(*file).second) {
            return charge(costPerReading + bytes / bytesPerCost);
        }
        limit_ += bytes / bytesPerNode;
        return true;
    }

    bool hasRead(const FileId& file) const { return filesRead_.contains(file); }

    /// What a file's size cannot tell is how much memory its conversion takes. So a further one
    /// notes `unpaidMemory` before it starts, and pays for the growth when it is done.
    std::int64_t unpaidMemory() const {
        return static_cast<std::int64_t>(kxGetBytesInUse()) - paidMemory_;
    }

    bool payForMemorySince(std::int64_t unpaidBefore) {
        const std::int64_t growth = std::max<std::int64_t>(unpaidMemory() - unpaidBefore, 0);
        excuseMemory(growth);
        return charge(growth / memoryPerCost);
    }

    /// For memory that is no copy of anything, whichever conversion happens to ask for it.
    void excuseMemory(std::int64_t bytes) { paidMemory_ += bytes; }

    bool exceeded() const { return exceeded_; }

private:
    static constexpr std::uint64_t bytesPerNode = 4;
    static constexpr std::uint64_t costPerReading = 100;
    static constexpr std::uint64_t bytesPerCost = 32;

    std::uint64_t limit_ = 10'000'000;  // a million instances of ten nodes, from the smallest file
    std::uint64_t spent_ = 0;
    std::int64_t paidMemory_ = 0;
    bool exceeded_ = false;
    std::set<FileId> filesRead_;
};

/// Of the load in progress.
inline Budget expansion;

}  // namespace flt
