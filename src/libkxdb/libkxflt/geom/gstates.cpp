/*
 * Builds the graphics state for a face and decides whether an existing one will do instead.
 * `objectsOf` brings a face and a stored state into the same form, which both the full comparison
 * and the signatures work from. `FillGState`, `Comparison` and `signObjects` depend on each other:
 * what the first leaves to inheritance the second must accept, and whatever the second accepts
 * must get agreeing signatures from the third, or the search misses a usable state. The face's
 * indexes are looked up in `current`, so its shared objects must be bound before any of this runs.
 */
#include "libkxflt/geom/gstates.h"

#include "kx/notify.h"
#include "kx/texture.h"
#include "libkxflt/common/settings.h"
#include "libkxflt/geom/currentPalette.h"
#include "libkxflt/geom/feature.h"
#include "libkxflt/geom/sharedFeatures.h"
#include "libkxflt/geom/statistics.h"

namespace flt {
namespace {

/// What a new state leaves to the application: smoothing, face culling, the alpha reference, and
/// whatever the loader never sets.
constexpr unsigned inheritedAtFirst = 0x15c340;

// Used with `KxAlphaGreater`: an 8-bit alpha of 5 passes the test, one of 4 does not.
constexpr float alphaReference = 4.0f / 255;

/// The shared objects of a face, or the attributes of a graphics state. Each may be null.
struct StateObjects {
    kxLPointState* lpState;
    kxMaterial* material;
    kxTexGen* texGen;
    kxTexEnv* texEnv;
    kxTexture* texture;
    const kxTexture* detail;
    void* feature;  ///< on a graphics state this may be any user data
};

/// A texture keeps the detail of the first face that used it, and so does every state that is made
/// for a later face: the detail that such a face asks for cannot tell its state apart.
const kxTexture* detailOf(const kxTexture* texture) {
    return texture ? kxGetTexDetailTex(texture) : nullptr;
}

bool asksForDetail(const PolyState& poly) {
    return poly.shared.detail >= 0;
}

// A mask with both material bits gets the infrared material. With neither bit the index stays -1,
// so the face counts as having no material.
StateObjects objectsOf(const PolyState& poly, std::uint32_t mask) {
    const SharedIndexes& shared = poly.shared;
    const int material = mask & attr::irMaterial ? shared.irMaterial
                         : mask & attr::material ? shared.material
                                                 : -1;
    auto* texture = current.SharedTexList.objectAt<kxTexture>(shared.texture);
    return {.lpState = current.SharedLptList.objectAt<kxLPointState>(shared.lpState),
            .material = current.SharedMtlList.objectAt<kxMaterial>(material),
            .texGen = current.SharedTgnList.objectAt<kxTexGen>(shared.texGen),
            .texEnv = current.SharedTevList.objectAt<kxTexEnv>(shared.texEnv),
            .texture = texture,
            .detail = detailOf(texture),
            .feature = featureAt(shared.feature)};
}

// The user data is taken over without a type check, since an application may have put anything
// there; `sameFeature` checks the type before it compares.
StateObjects objectsOf(const kxGeoState* gstate) {
    auto* texture = kx::cast<kxTexture>(kxGetGStateAttr(gstate, KxStateAttrTexture));
    return {.lpState = kx::cast<kxLPointState>(kxGetGStateAttr(gstate, KxStateAttrLightPointState)),
            .material = kx::cast<kxMaterial>(kxGetGStateAttr(gstate, KxStateAttrMaterial)),
            .texGen = kx::cast<kxTexGen>(kxGetGStateAttr(gstate, KxStateAttrTexGen)),
            .texEnv = kx::cast<kxTexEnv>(kxGetGStateAttr(gstate, KxStateAttrTexEnv)),
            .texture = texture,
            .detail = detailOf(texture),
            .feature = kxGetUserDataSlot(gstate, settings.UserDataSlot)};
}

// All the given bits must be inherited, so a state that inherits texturing but sets its own
// texture does not pass `inheritsTexture`.
bool inherits(const kxGeoState* gstate, unsigned bits) {
    return (kxGetGStateInherit(gstate) & bits) == bits;
}

/// Set to other than off by the state itself.
bool hasOwnMode(const kxGeoState* gstate, KxStateSelector mode) {
    return kxGetGStateMode(gstate, mode) != KxOff && !inherits(gstate, mode);
}

bool inheritsTexture(const kxGeoState* gstate) {
    return inherits(gstate, KxStateTexturing | KxStateAttrTexture);
}

bool modulates(const kxTexEnv* environment) {
    return kxGetTEnvMode(environment) == KxTexEnvModulate;
}

// Adds to the bits that are inherited already, because the call sets the whole mask at once.
void inherit(kxGeoState* gstate, unsigned bit) {
    kxGStateInherit(gstate, kxGetGStateInherit(gstate) | bit);
}

/// This and the next are for what most faces have, and an application may rather set once.
void EnableGStateMode(kxGeoState* gstate, KxStateSelector mode, int value) {
    if (settings.doInheritGState) return inherit(gstate, mode);
    kxGStateMode(gstate, mode, value);
}

void EnableGStateAttr(kxGeoState* gstate, KxStateSelector which, kxObject* attribute) {
    if (settings.doInheritGState) return inherit(gstate, which);
    kxGStateAttr(gstate, which, attribute);
}

// The alpha test is set even if `transparency` is `KxOff`. It is then the only mark of a
// transparent state, and `sameTransparency` looks for it.
void EnableGStateAlpha(kxGeoState* gstate, int transparency) {
    kxGStateMode(gstate, KxStateTransparency, transparency);
    kxGStateMode(gstate, KxStateAlphaTest, KxAlphaGreater);
    kxGStateVal(gstate, KxStateValAlphaRef, alphaReference);
}

void fillTexturing(kxGeoState* gstate, const StateObjects& face) {
    if (face.texGen) {
        kxGStateMode(gstate, KxStateTexGenEnable, KxOn);
        kxGStateAttr(gstate, KxStateAttrTexGen, face.texGen);
    }
    // Only a modulating environment may be left to the application. The state may then hold none,
    // which `sameTexEnv` reads as modulating; any other mode has to be stored to be recognised.
    if (face.texEnv && modulates(face.texEnv)) {
        EnableGStateAttr(gstate, KxStateAttrTexEnv, face.texEnv);
    } else if (face.texEnv) {
        kxGStateAttr(gstate, KxStateAttrTexEnv, face.texEnv);
    }
    if (face.texture) {
        EnableGStateMode(gstate, KxStateTexturing, KxOn);
    } else {
        kxGStateMode(gstate, KxStateTexturing, KxOff);
    }
    kxGStateAttr(gstate, KxStateAttrTexture, face.texture);
}

// The feature is stored before the branch for light points, so they carry it as well. They return
// before material and texturing, and `Comparison::holds` leaves out the same parts for them.
void FillGState(kxGeoState* gstate, const PolyState& poly, std::uint32_t mask) {
    const StateObjects face = objectsOf(poly, mask);
    if (cullsBackFaces(poly)) {
        EnableGStateMode(gstate, KxStateFaceCulling, KxCullBackFaces);
    } else {
        // Written directly, not left to inheritance: an inherited culling mode counts as culling
        // when states are compared.
        kxGStateMode(gstate, KxStateFaceCulling, KxOff);
    }
    if (face.feature) kxUserDataSlot(gstate, settings.UserDataSlot, face.feature);

    kxGStateMode(gstate, KxStateLightPoints, face.lpState ? KxOn : KxOff);
    kxGStateAttr(gstate, KxStateAttrLightPointState, face.lpState);
    if (face.lpState) {
        kxGStateMode(gstate, KxStateLighting, KxOff);
        EnableGStateAlpha(gstate, KxTransparencyLightPoints);
        kxGStateMode(gstate, KxStateSmoothing, KxOff);
        return;
    }
    if (face.material) {
        EnableGStateMode(gstate, KxStateLighting, KxOn);
        kxGStateAttr(gstate, KxStateAttrMaterial, face.material);
    }
    fillTexturing(gstate, face);
    if (needsTransparency(poly)) EnableGStateAlpha(gstate, settings.doTransparency);
}

/// One graphics state against one face.
class Comparison {
public:
    // Looks up both sides once, for all the checks below. The face is held by reference, so a
    // comparison must not outlive it.
    Comparison(const kxGeoState* gstate, const PolyState& poly, std::uint32_t mask)
        : gstate_(gstate),
          poly_(poly),
          mask_(mask),
          stored_(objectsOf(gstate)),
          face_(objectsOf(poly, mask)) {}

    // Culling and light point state are checked for all faces. A light point needs only its
    // feature besides, because its state has no material or texture of its own to compare.
    bool holds() const {
        if (!sameCulling() || !sameLPState()) return false;
        if (poly_.has(polyFlag::lightPoint)) return sameFeature();
        return sameMaterial() && sameTexGen() && sameTexEnv() && sameTexture() &&
               sameTransparency() && sameFeature();
    }

private:
    // True only if the mask has none of the given bits; with both material bits given, one of them
    // is enough to have the material compared.
    bool ignores(std::uint32_t attributes) const { return !(mask_ & attributes); }

    bool sameCulling() const {
        const int mode = kxGetGStateMode(gstate_, KxStateFaceCulling);
        const bool inherited = inherits(gstate_, KxStateFaceCulling);
        // An inherited mode counts as back-face culling, as `EnableGStateMode` may have left it to
        // the application. A two-sided face needs an explicit off.
        return cullsBackFaces(poly_) ? inherited || mode == KxCullBackFaces
                                     : !inherited && mode == KxOff;
    }

    bool sameLPState() const {
        if (ignores(attr::lpState)) return true;
        // Without sharing, a face with a light point state fits no existing graphics state and so
        // gets a new one. `signPoly` says the same with `agreeWithNone`.
        if (face_.lpState && !settings.doShareLPState) return false;
        return kxCompare(face_.lpState, stored_.lpState) == 0;
    }

    bool sameMaterial() const {
        if (ignores(attr::material | attr::irMaterial)) return true;
        const bool infrared = !ignores(attr::irMaterial);
        // A face without the material that the mask asks for fits no state at all, and posts a
        // warning for each state it is compared with. `comparesAloud` keeps signatures from
        // swallowing these warnings.
        if (!face_.material) {
            kxNotify(KxNotifyWarning, KxNotifyCheck,
                     infrared ? "  no polygon IRmaterial?" : "  no polygon material?");
            return false;
        }
        // Infrared materials must be the same object, while ordinary ones need only have equal
        // contents. `signObjects` follows this by hashing the pointer for the one and the values
        // for the other.
        return infrared ? face_.material == stored_.material
                        : kxCompare(face_.material, stored_.material) == 0;
    }

    bool sameTexGen() const {
        return ignores(attr::texGen) || kxCompare(face_.texGen, stored_.texGen) == 0;
    }

    bool sameTexEnv() const {
        // A face without an environment accepts whatever the state has. The reverse is stricter: a
        // state without one fits only a face that modulates.
        if (ignores(attr::texEnv) || !face_.texEnv) return true;
        return stored_.texEnv ? kxCompare(face_.texEnv, stored_.texEnv) == 0
                              : modulates(face_.texEnv);
    }

    bool sameTexture() const {
        if (ignores(attr::texture)) return true;
        // An untextured face also accepts a state with a texture, provided that both texturing and
        // the texture are inherited.
        if (!face_.texture) return !stored_.texture || inheritsTexture(gstate_);
        return stored_.texture && stored_.texture->isExactType(face_.texture->getType()) &&
               kxCompare(face_.texture, stored_.texture) == 0 && sameDetail();
    }

    // The notices do not influence the result. Only the detail textures decide, and the face's
    // side of these comes from its base texture, not from its own detail index.
    bool sameDetail() const {
        if (asksForDetail(poly_) && !stored_.detail) {
            kxNotify(KxNotifyDebug, KxNotifyCheck,
                     "  polygon %s has detail index, but gstate has no detail.", poly_.name.data());
        } else if (!asksForDetail(poly_) && stored_.detail) {
            kxNotify(KxNotifyDebug, KxNotifyCheck,
                     "  polygon %s has no detail index, but gstate has detail.", poly_.name.data());
        }
        return kxCompare(face_.detail, stored_.detail) == 0;
    }

    bool sameTransparency() const {
        // Where the settings make the transparency of such a state off, its alpha test tells it.
        const bool transparent =
            hasOwnMode(gstate_, KxStateTransparency) ||
            (settings.doTransparency == KxOff && hasOwnMode(gstate_, KxStateAlphaTest));
        // With `doTransparency` off, a face of alpha 0.5 gets a state with transparency off but
        // the alpha test on. The second condition counts that state as transparent, so the next
        // such face can share it.
        return transparent == needsTransparency(poly_);
    }

    bool sameFeature() const {
        if (ignores(attr::feature) || !sortsByFeature(poly_.has(polyFlag::lightPoint))) return true;
        // A face without a feature needs an empty slot; foreign user data there rules the state
        // out.
        if (!face_.feature) return !stored_.feature;
        return kxIsOfType(stored_.feature, fltGetFeatureClassType()) &&
               kxCompare(face_.feature, stored_.feature) == 0;
    }

    const kxGeoState* gstate_;
    const PolyState& poly_;
    std::uint32_t mask_;
    StateObjects stored_;
    StateObjects face_;
};

// Signing by name relies on `kxCompare` finding textures equal only if their names are equal too.
std::uint64_t hashName(const kxTexture* texture) {
    return texture ? std::hash<std::string_view>()(kxGetTexName(texture)) : 0;
}

/// 0 for an environment that does not blend, and for none.
std::uint64_t hashBlendColor(const kxTexEnv* environment) {
    if (!environment || kxGetTEnvMode(environment) != KxTexEnvBlend) return 0;
    const kxVec4 color = kxGetTEnvBlendColor(environment);
    return hashBytes(
        std::array{bitsOf(color.x), bitsOf(color.y), bitsOf(color.z), bitsOf(color.w)});
}

/// What a face need not have for a graphics state with these objects to fit it.
struct Dispensable {
    bool texEnv = false;
    bool texture = false;
};

// Both sides must add the same items in the same order. A missing material or texture generator
// adds nothing, which does no harm: a state that fits lacks it as well.
void signObjects(Signature& signature, const StateObjects& objects, std::uint32_t mask,
                 Dispensable dispensable = {}) {
    const bool isLightPoint = mask & attr::lpState && objects.lpState;
    if (mask & attr::feature && sortsByFeature(isLightPoint)) {
        signature.add(hashBytes(objects.feature));
    }
    if (isLightPoint) {
        signature.add(hashBytes(kxGetUserDataSlot(objects.lpState, settings.UserDataSlot)));
        return LPStateValues::of(objects.lpState).sign(signature);
    }
    if (mask & attr::irMaterial) {
        signature.add(hashBytes(objects.material));
    } else if (mask & attr::material && objects.material) {
        MaterialValues::of(objects.material).sign(signature);
    }
    if (mask & attr::texGen && objects.texGen) TexGenValues::of(objects.texGen).sign(signature);
    if (mask & attr::texEnv) {
        const std::uint64_t blend = hashBlendColor(objects.texEnv);
        // A state with a blending environment signs as its colour or as 0. A face without an
        // environment signs 0 and still finds that state, just as `sameTexEnv` would accept it.
        signature.addEither(blend, dispensable.texEnv ? 0 : blend);
    }
    if (mask & attr::texture) {
        const std::uint64_t names =
            objects.texture
                ? hashBytes(std::array{hashName(objects.texture), hashName(objects.detail)})
                : 0;
        signature.addEither(names, dispensable.texture ? 0 : names);
    }
}

}  // namespace

kxGeoState* NewSharedGState(const PolyState& poly, std::uint32_t mask, void* arena) {
    kxGeoState* gstate = kxNewGState(arena);
    kxRef(gstate);
    countGState();
    kxMakeBasicGState(gstate);
    // This sets the whole inheritance mask, so it must come before `FillGState`; afterwards it
    // would wipe out the bits that `inherit` adds there.
    kxGStateInherit(gstate, inheritedAtFirst);
    FillGState(gstate, poly, mask);
    if (current.SharedObjPostCtor) {
        // Runs last, so that the callback receives a state that is already filled.
        current.SharedObjPostCtor(gstate, nullptr, static_cast<int>(mask), nullptr);
    }
    return gstate;
}

bool CompareGStateToPoly(const kxGeoState* gstate, const PolyState& poly, std::uint32_t mask) {
    return Comparison(gstate, poly, mask).holds();
}

// Mirrors what the comparison forgives: any environment may be missing from the face, but a
// texture only where the state inherits its own.
void signGState(Signature& signature, const kxGeoState* gstate, std::uint32_t mask) {
    signObjects(signature, objectsOf(gstate), mask,
                {.texEnv = true, .texture = inheritsTexture(gstate)});
}

void signPoly(Signature& signature, const PolyState& poly, std::uint32_t mask) {
    const StateObjects face = objectsOf(poly, mask);
    const bool byLPState = mask & attr::lpState && face.lpState;
    if (byLPState && !settings.doShareLPState) return signature.agreeWithNone();
    // Where its own state is not looked at, a light point takes that of any two-sided face.
    if (byLPState != poly.has(polyFlag::lightPoint)) return signature.agreeWithAll();
    signObjects(signature, face, mask);
}

// Light points never reach the checks that post notices. A missing material warns at any notify
// level, while the detail notices matter only from debug level on, and only if the texture has a
// detail and the face no index for it, or the other way round.
bool comparesAloud(const PolyState& poly) {
    if (poly.has(polyFlag::lightPoint)) return false;
    if (poly.shared.material < 0 || poly.shared.irMaterial < 0) return true;
    if (kxGetNotifyLevel() < KxNotifyDebug) return false;
    // Only states with the face's own texture get as far as its detail.
    const auto* texture = current.SharedTexList.objectAt<kxTexture>(poly.shared.texture);
    return texture && (detailOf(texture) != nullptr) != asksForDetail(poly);
}

}  // namespace flt
