// Merges sibling levels of detail.
#pragma once

class kxGroup;

namespace flt {

/// A file has one LOD bead for each level, where the toolkit can have one node for them all. This
/// merges the LOD children of a group that have about the same centre and ranges that do not
/// overlap; a gap between two levels goes to the nearer. The new nodes come after the other
/// children. A group whose children's order has meaning is left alone. A LOD that carries callbacks
/// or data stays as it is, in its place among the other children, but is grouped as if it merged:
/// its level in the merged LOD is empty, so that the two do not show at once.
void combineLODs(kxGroup* group);

/// Starts the count of a load's work. A file can be laid out so that each LOD has to be held
/// against all the others, or one group searched again and again. Merging only saves nodes, so once
/// it has taken more work than the database's size warrants, groups get a notice and stay as they
/// are.
void beginCombining();

}  // namespace flt
