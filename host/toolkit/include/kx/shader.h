// Shaders, and the manager that tells which one draws each leaf of a scene.
#pragma once

#include "kx/node.h"

/// Stands for a shader file, whose contents are left to whoever draws.
class KX_CLASS kxShader : public kxObject {
public:
    static kxType* getClassType();

    explicit kxShader(std::string_view name) : kxObject(getClassType()), name_(name) {}

    const char* getName() const { return name_.c_str(); }

private:
    kx::String name_;
};

/// A new shader named after its file, with no references; null when the file is not found.
KX_API kxShader* kxdLoadShader(const char* name);

/// It keeps shaders in the nodes' user data, so a shader lives as long as a node that has it.
class KX_CLASS kxShaderManager {
public:
    /// For the node and all below it that has no nearer shader; null takes one away.
    void applyShader(kxNode* node, kxShader* shader) const;
    kxShader* getAppliedShader(const kxNode* node) const;

    /// Gives each leaf the nearest shader that is applied at or above it, up to `root`. A shared
    /// leaf gets that of the first path to it.
    void resolveShaders(kxNode* root) const;
    kxShader* getResolvedShader(const kxNode* leaf) const;

private:
    int appliedSlot_ = getNamedUserDataSlot("kxAppliedShader");
    int resolvedSlot_ = getNamedUserDataSlot("kxResolvedShader");
};

KX_API kxShaderManager* kxGetShaderManager();
