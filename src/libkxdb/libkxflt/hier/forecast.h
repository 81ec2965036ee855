// How large and how deep a tree is, or will be once its clones and replications are made. Knowing
// that beforehand lets a load that asks for too much fail before it has spent any memory.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "libkxflt/hier/instances.h"

namespace flt {

struct Extent {
    std::uint64_t size = 0;  ///< nodes and geosets, once for each path to them
    int depth = 0;           ///< nodes on the longest path
};

class Forecast {
public:
    /// Takes no more steps than the size that it gives.
    Extent measure(const kxNode* node) const;

    /// From now on `measure` counts these as made.
    void expect(const ReplicationRec& replication);
    void expectChild(const kxGroup* parent, Extent child);

private:
    struct Growth {
        Extent children;
        int replications = 0;
    };

    std::unordered_map<const kxNode*, Growth> growth_;
};

}  // namespace flt
