// The last pass of a load: drops the nodes that do nothing.
#pragma once

class kxNode;

namespace flt {

/// Removes empty groups below `node`, and replaces a plain group or an identity transform that has
/// one child by that child. A node stays if it carries callbacks or data, if its place among its
/// siblings has meaning, or if the node callback says so.
///
/// Returns what could stand in the place of `node`: itself, its only child, or null if it is empty.
kxNode* cleanTree(kxNode* node);

}  // namespace flt
