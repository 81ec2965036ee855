/*
 * Resolves shaders set on groups down to the leaves below them, and checks by name which one each
 * leaf got and by allocation count that nothing stays behind.
 */
#include <gtest/gtest.h>

#include "kx/geode.h"
#include "kx/shader.h"

namespace {

TEST(Shaders, ALeafGetsTheNearestShaderAboveItAndKeepsItAlive) {
    const kxShaderManager& manager = *kxGetShaderManager();
    const std::size_t allocations = kxGetNumAllocations();
    {
        kxGeode* const leaves[] = {new kxGeode, new kxGeode, new kxGeode};
        auto* const inner = new kxGroup;
        auto* const outer = new kxGroup;
        const kx::Ref<kxGroup> root = new kxGroup;
        inner->addChild(leaves[0]);
        outer->addChild(inner);
        outer->addChild(leaves[1]);
        root->addChild(outer);
        root->addChild(leaves[2]);
        // The inner group now hangs below both outer and root, so leaf 0 is reached by two paths;
        // inner is the nearest group with a shader on either.
        root->addChild(inner);

        manager.applyShader(outer, new kxShader("replaced"));
        manager.applyShader(outer, new kxShader("outer"));
        manager.applyShader(inner, new kxShader("inner"));
        EXPECT_EQ(manager.getResolvedShader(leaves[0]), nullptr);
        manager.resolveShaders(root.get());
        // Once resolved, the leaf holds the shader itself, so taking it off the group must not
        // free it.
        manager.applyShader(inner, nullptr);

        EXPECT_STREQ(manager.getResolvedShader(leaves[0])->getName(), "inner");
        EXPECT_STREQ(manager.getResolvedShader(leaves[1])->getName(), "outer");
        EXPECT_EQ(manager.getResolvedShader(leaves[2]), nullptr);
    }
    EXPECT_EQ(kxGetNumAllocations(), allocations);
}

}  // namespace
