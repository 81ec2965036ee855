/*
 * Turns a face's texture into an index in the shared list of texture environments, reusing an
 * entry with the same mode and blend colour. `GetTexEnv` reads only the texture cache, so
 * `GetTexture` must have run for the same index first, as `GetTextures` sees to. A missing texture
 * gives -1 and no environment.
 */
#include "libkxflt/geom/texEnvs.h"

#include "libkxflt/common/wvFile.h"
#include "libkxflt/geom/currentPalette.h"
#include "libkxflt/geom/textureAttributes.h"
#include "libkxflt/palettes/cTable.h"
#include "libkxflt/palettes/tTable.h"

namespace flt {
namespace {

kxTexEnv* NewTexEnv(const TexEnvValues& values, void* arena) {
    kxTexEnv* environment = kxNewTEnv(arena);
    kxRef(environment);
    kxTEnvMode(environment, values.mode);
    if (values.mode == KxTexEnvBlend) kxTEnvBlendColor(environment, values.blendColor);
    return environment;
}

SharedObj* FindSharedTev(SharedList<TexEnvValues>& list, const TexEnvValues& values) {
    return list.find(values);
}

SharedObj* GetSharedTev(SharedList<TexEnvValues>& list, const TexEnvValues& values,
                        const FltAttrKey& key) {
    SharedObj* found = FindSharedTev(list, values);
    return found ? found : list.append(NewTexEnv(values, Arena), key);
}

int GetSharedTevIndex(SharedList<TexEnvValues>& list, const TexEnvValues& values,
                      const FltAttrKey& key) {
    return list.indexOf(GetSharedTev(list, values, key));
}

kxVec4 blendColorOf(const PolyState& poly) {
    // A face without a second colour blends with opaque white.
    if (!poly.has(polyFlag::color2)) return {1, 1, 1, 1};
    return colorOf(poly.has(polyFlag::packed), poly.color2, 1);
}

}  // namespace

std::optional<TexEnvValues> TexEnvValues::of(const SharedObj& shared) {
    if (shared.key.kind != attr::texEnv) return std::nullopt;
    const auto* environment = static_cast<const kxTexEnv*>(shared.object);
    const int mode = kxGetTEnvMode(environment);
    // The colour is zeros for other modes, just as `GetTexEnv` builds it, so that an environment
    // read back matches the values it was made from.
    return {{mode, mode == KxTexEnvBlend ? kxGetTEnvBlendColor(environment) : kxVec4{}}};
}

bool TexEnvValues::fits(const TexEnvValues& wanted) const {
    return mode == wanted.mode && areNear(blendColor, wanted.blendColor, colorTolerance);
}

void TexEnvValues::sign(Signature& signature) const {
    signature.add(static_cast<std::uint64_t>(mode));
    signNumbers(signature, blendColor, colorTolerance);
}

int GetTexEnv(const PolyState& poly, const FltAttrKey& key) {
    const WvTexCacheEntry* entry = fltGetCacheTexEntry(CurWvFile, key.value);
    if (!entry || !entry->path || entry->isNotFound()) return -1;
    const int mode = environmentMode(entry->attributes);
    // Outside blend mode the second colour is never set on the environment, so it is left out;
    // faces that differ only in it then share one environment.
    const TexEnvValues values{mode, mode == KxTexEnvBlend ? blendColorOf(poly) : kxVec4{}};
    return GetSharedTevIndex(current.SharedTevList, values, key);
}

}  // namespace flt
