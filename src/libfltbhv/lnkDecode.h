// Turns the stored form of a link graph, big-endian objects that name each other by key, into
// native objects. No stored byte becomes a pointer, a count or the class of an object.
#pragma once

#include "libfltbhv/lnkModel.h"
#include "libkxflt/common/keyTable.h"

namespace lnk {

/// The graph at the start of the table's data, with one user; its names point into that data. Null
/// when a chain or a list loops, or an object or a name reaches outside the data. A key without an
/// entry is a missing link, and an arc does not stay in the list of a node that is not its own end.
LnkGraph* decodeGraph(const fltKeyTable& table, bool keepDeletedFlags);

}  // namespace lnk
