// Lets a palette's beads find their nodes with one walk of the tree, and not one walk each.
#pragma once

#include <string_view>
#include <unordered_map>

#include "kx/node.h"

namespace flt {

/// While it lives it stands in for `fltFindNode` as `DBL_id2i`, with the same results for one tree
/// that does not change. A function that the application has put there stays.
class ScopedNameIndex {
public:
    ScopedNameIndex();
    ~ScopedNameIndex();
    ScopedNameIndex(const ScopedNameIndex&) = delete;

private:
    static kxNode* find(kxNode* root, const char* name);
    void add(kxNode* node);

    static inline ScopedNameIndex* current_ = nullptr;
    std::unordered_map<std::string_view, kxNode*> firstByName_;
};

}  // namespace flt
