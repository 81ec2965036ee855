// The shared texture generators, which make texture coordinates from a face's texture mapping.
#pragma once

#include "kx/matrix.h"
#include "kx/texEnv.h"
#include "libkxflt/geom/sharedList.h"

namespace flt {

struct TexGenValues {
    std::array<int, 4> modes;
    kxMatrix matrix;  ///< column k is the plane of coordinate k

    static TexGenValues of(const kxTexGen* generator);
    static std::optional<TexGenValues> of(const SharedObj& shared);
    bool fits(const TexGenValues& wanted) const;
    void sign(Signature& signature) const;
};

/// The index of the generator for the texture mapping that `key` names; -1 if it has none or the
/// settings want none.
int GetTexGen(const FltAttrKey& key);

}  // namespace flt
