// The shared texture environments: how a texture meets the colour of a face.
#pragma once

#include "kx/texEnv.h"
#include "libkxflt/geom/polyState.h"
#include "libkxflt/geom/sharedList.h"

namespace flt {

struct TexEnvValues {
    int mode;
    kxVec4 blendColor;  ///< zeros unless the mode blends

    static std::optional<TexEnvValues> of(const SharedObj& shared);
    bool fits(const TexEnvValues& wanted) const;
    void sign(Signature& signature) const;
};

/// The index of the environment for the face and the cached texture that `key` names, or -1 if
/// there is no such texture.
int GetTexEnv(const PolyState& poly, const FltAttrKey& key);

}  // namespace flt
