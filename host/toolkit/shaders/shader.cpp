/*
 * Keeps shaders in two user data slots of the nodes: one for what was applied to a node, one for
 * what a leaf ends up with. resolveShaders carries the applied shaders down to the leaves, so it
 * has to run again after applyShader before getResolvedShader shows the change.
 */
#include "kx/shader.h"

#include <climits>
#include <unordered_set>

#include "kx/file.h"
#include "memory/classType.h"

namespace {

kxShader* shaderIn(const kxNode& node, int slot) {
    return static_cast<kxShader*>(node.getUserData(slot));
}

void putShader(kxNode& node, int slot, kxShader* shader) {
    const kx::Ref<kxShader> before = shaderIn(node, slot);  // freed if this node was its last
    if (before.get() != shader) node.setUserData(slot, shader);
}

struct Resolution {
    int appliedSlot, resolvedSlot;
    std::unordered_set<const kxNode*> sharedNodesSeen{};

    void visit(kxNode& node, kxShader* shader) {
        // A shared node takes the shader of the first path that reaches it; later paths leave it
        // and its subtree alone.
        if (node.getNumParents() > 1 && !sharedNodesSeen.insert(&node).second) return;
        // The nearest shader wins: a node's own replaces the inherited one for all below it.
        if (kxShader* const own = shaderIn(node, appliedSlot)) shader = own;
        // With no shader on the way down this stores null, which clears what an earlier pass left.
        if (!kx::cast<kxGroup>(&node)) putShader(node, resolvedSlot, shader);
        for (kxNode* child : node.children()) visit(*child, shader);
    }
};

}  // namespace

KX_DEFINE_CLASS_TYPE(kxShader, kxObject)

kxShader* kxdLoadShader(const char* name) {
    char path[PATH_MAX];
    // The search only proves that the file can be read; the shader keeps the name as given, not
    // the path found.
    return kxFindFile(name, path, KxFileReadable) ? new kxShader(name) : nullptr;
}

void kxShaderManager::applyShader(kxNode* node, kxShader* shader) const {
    putShader(*node, appliedSlot_, shader);
}

kxShader* kxShaderManager::getAppliedShader(const kxNode* node) const {
    return shaderIn(*node, appliedSlot_);
}

void kxShaderManager::resolveShaders(kxNode* root) const {
    Resolution{appliedSlot_, resolvedSlot_}.visit(*root, nullptr);
}

kxShader* kxShaderManager::getResolvedShader(const kxNode* leaf) const {
    return shaderIn(*leaf, resolvedSlot_);
}

kxShaderManager* kxGetShaderManager() {
    static kxShaderManager manager;
    return &manager;
}
