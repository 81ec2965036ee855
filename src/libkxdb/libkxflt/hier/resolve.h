// What completes the tree after the walk.
#pragma once

struct WvFile;

namespace flt {

/// Gives terrain its ranges, drapes geodes, and makes the replications and the clones. False, with
/// nothing made, if the tree would grow beyond the budget or too deep to traverse.
bool ResolveWvFiles(WvFile* root);

}  // namespace flt
