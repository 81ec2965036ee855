#include "libkxflt/hier/attachments.h"

#include "kx/node.h"

namespace flt {
namespace {

bool HasTrav(const kxNode* node, int which) {
    kxNodeTravFunc pre = nullptr;
    kxNodeTravFunc post = nullptr;
    kxGetNodeTravFuncs(node, which, &pre, &post);
    return pre || post || kxGetNodeTravData(node, which);
}

}  // namespace

bool HasAttachments(const kxNode* node) {
    return HasTrav(node, KxTraversalApplication) || HasTrav(node, KxTraversalCull) ||
           HasTrav(node, KxTraversalDraw) || HasTrav(node, KxTraversalIntersect) ||
           kxGetNumUserData(node) > 0;
}

}  // namespace flt
