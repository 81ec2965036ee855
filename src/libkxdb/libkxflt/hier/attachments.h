// What ties a node to the application, or to the loader's own work.
#pragma once

class kxNode;

namespace flt {

/// Whether the node has a callback or data for any traversal, or user data in any slot. Only their
/// owner knows what such a node is for and who points to it, so the passes that tidy a tree never
/// remove, replace or merge it.
bool HasAttachments(const kxNode* node);

}  // namespace flt
