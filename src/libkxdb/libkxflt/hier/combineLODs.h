#pragma once

class kxGroup;

namespace flt {

/// A file has one LOD bead for each level, where the toolkit can have one node for them all. This
/// merges the LOD children of a group that have about the same centre and ranges that do not
/// overlap; a gap between two levels goes to the nearer. The new nodes come after the other
/// children. A group whose children's order has meaning is left alone.
void combineLODs(kxGroup* group);

}  // namespace flt
