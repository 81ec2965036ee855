#pragma once

struct WvFile;

namespace flt {

/// Makes what had to wait until every file was walked: the replications and the clones. False, with
/// nothing made, if the tree would grow beyond the budget or too deep to traverse.
bool ResolveWvFiles(WvFile* root);

}  // namespace flt
