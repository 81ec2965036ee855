/*
 * Answers lookups by name from a hash map that the first lookup fills from its root; later ones
 * ignore theirs.
 */
#include "libkxflt/behaviors/nameIndex.h"

#include "libfltbhv/lnkScene.h"
#include "libkxflt/behaviors/behaviors.h"

namespace flt {

ScopedNameIndex::ScopedNameIndex() {
    current_ = this;
    if (DBL_id2i == fltFindNode) DBL_id2i = find;
}

ScopedNameIndex::~ScopedNameIndex() {
    if (DBL_id2i == find) DBL_id2i = fltFindNode;
    current_ = nullptr;
}

kxNode* ScopedNameIndex::find(kxNode* root, const char* name) {
    auto& nodes = current_->firstByName_;
    if (nodes.empty()) current_->add(root);
    const auto found = nodes.find(name);
    return found == nodes.end() ? nullptr : found->second;
}

// Parents go in before children, and try_emplace keeps the earlier entry, so a duplicate name
// gives the first node in preorder.
void ScopedNameIndex::add(kxNode* node) {
    firstByName_.try_emplace(kxGetNodeName(node), node);
    for (kxNode* child : node->children()) add(child);
}

}  // namespace flt
