/*
 * Loads a model through the toolkit and scales the distances of its LOD nodes by the transforms
 * above them. `kxdLoadFile_lodfix` cuts the last suffix off the name, loads what the rest names
 * and passes the result to `kxuFixLODs`, which also serves scenes loaded otherwise. The traversal
 * carries the product of the matrices on its way down, and `fixLOD` reads the scale from it.
 * Distances are changed in place, so a second run over the same scene would scale them again.
 */
#include "libkxlodfix/kxlodfix.h"

#include <cmath>
#include <string>
#include <string_view>
#include <unordered_set>

#include "kx/loader.h"
#include "kx/matrixStack.h"
#include "kx/notify.h"
#include "kx/selectors.h"
#include "kx/transforms.h"

namespace {

constexpr std::size_t longestBaseName = 1023;
constexpr int usualStackDepth = 32;  // the stack grows beyond it
constexpr float assumedTransition = 1;

const char* plural(int count) {
    return count == 1 ? "" : "s";
}

float scaled(float distance, float scale) {
    const float result = distance * scale;
    kxNotify(KxNotifyInfo, KxNotifyMore, "    %.7g -> %.7g\n", distance, result);
    return result;
}

void fixLOD(kxLOD& lod, const kxMatrix& toWorld) {
    // The determinant is the change in volume, and its cube root the mean scale of a length:
    // scales of 1, 2 and 4 give 8, and so 2. The absolute value keeps distances positive under a
    // mirroring matrix.
    const auto scale = static_cast<float>(std::cbrt(double{std::abs(toWorld.determinant3())}));
    kxNotify(KxNotifyInfo, KxNotifyPrint, "Fixing LOD 0x%p: scaling by %.8g\n",
             static_cast<void*>(&lod), scale);

    const int ranges = lod.getNumRanges();
    kxNotify(KxNotifyInfo, KxNotifyMore, "  %d Range%s:", ranges, plural(ranges));
    for (int i = 0; i < ranges; ++i) lod.setRange(i, scaled(lod.getRange(i), scale));

    const int transitions = lod.getNumTransitions();
    kxNotify(KxNotifyInfo, KxNotifyMore, "  %d Transition%s:", transitions, plural(transitions));
    for (int i = 0; i < transitions; ++i) lod.setTransition(i, scaled(lod.getTransition(i), scale));
    // Ranges without a transition of their own are taken to have one of 1, which scales to `scale`
    // itself. With 4 ranges and 2 transitions, this sets numbers 2 and 3.
    for (int i = transitions; i < ranges; ++i) {
        lod.setTransition(i, scale);
        kxNotify(KxNotifyInfo, KxNotifyMore, "    (%.7g) -> %.7g\n", assumedTransition, scale);
    }
}

// False, with nothing pushed, for a node that is no transform.
bool pushTransform(const kxNode& node, kxGenericMatStack& stack) {
    const auto push = [&](const auto* transform) {
        if (!transform) return false;
        stack.push();
        stack.preMult(transform->getMat());
        return true;
    };
    // The second cast is tried only if the first pushed nothing, so a node pushes at most once and
    // the caller's single pop matches it.
    return push(kx::cast<kxSCS>(&node)) || push(kx::cast<kxDoubleSCS>(&node));
}

// The first path to a shared node corrects all that is below it, so later ones stop there.
void _fixLODtraverse(kxNode& node, kxGenericMatStack& stack,
                     std::unordered_set<const kxNode*>& visited) {
    // Without this, an LOD reached by two paths would be scaled twice. Nodes with a single parent
    // need no record, as they are reached again only through a shared node above them.
    if (node.getNumParents() > 1 && !visited.insert(&node).second) return;
    if (auto* const lod = kx::cast<kxLOD>(&node)) fixLOD(*lod, stack.get4f());

    const bool pushed = pushTransform(node, stack);
    for (kxNode* child : node.children()) _fixLODtraverse(*child, stack, visited);
    if (pushed) stack.pop();
}

}  // namespace

kxNode* kxdLoadFile_lodfix(const char* name) {
    const std::string_view whole = name ? name : "";
    const std::size_t dot = whole.rfind('.');
    // `dot` is also the length of the name before it: "town.abc.lodfix" loads "town.abc".
    if (dot == std::string_view::npos || dot > longestBaseName) {
        kxNotify(KxNotifyWarning, KxNotifyUsage, "kxdLoadFile_lodfix: bad file name %s",
                 whole.data());
        return nullptr;
    }
    kxNode* const node = kxdLoadFile(std::string(whole.substr(0, dot)).c_str());
    kxuFixLODs(node);
    return node;
}

void kxuFixLODs(kxNode* node) {
    if (!node) return;
    const kx::Owned<kxGenericMatStack> stack(new (kxHeap) kxGenericMatStack(usualStackDepth));
    std::unordered_set<const kxNode*> visited;
    _fixLODtraverse(*node, *stack, visited);
}

// Looks at no more than the first `n` characters and stops at the terminator: in "a.b.c" with `n`
// = 3, the last '.' is at index 1. Null if there is none, and also when `c` is the terminator
// itself, which `strrchr` would find.
char* strrnchr(char* s, int n, int c) {
    char* last = nullptr;
    for (int i = 0; i < n && s[i] != '\0'; ++i) {
        if (s[i] == static_cast<char>(c)) last = s + i;
    }
    return last;
}
