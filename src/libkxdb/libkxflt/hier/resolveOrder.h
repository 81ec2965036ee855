// The order in which the replications and clones of a load are made. A clone copies its source as
// it is at that moment, so whatever is still to be added inside a source is added first.
#pragma once

#include <vector>

#include "libkxflt/hier/instances.h"

struct WvFile;

namespace flt {

/// One of the two, the other null.
struct Addition {
    const ReplicationRec* replication = nullptr;
    const InstRefPair* clone = nullptr;
};

/// What `files` wait for, in an order in which each clone comes after all that adds to its source.
/// Where sources hold each other, as those of a file that references itself do, no order can give
/// that; those additions keep the order of the lists: the files as given, and in each file its
/// replications from the last, its references, then its instances. Elsewhere too that order holds,
/// but that an addition comes forward to the first clone that waits for it.
std::vector<Addition> resolveOrder(const std::vector<WvFile*>& files);

}  // namespace flt
