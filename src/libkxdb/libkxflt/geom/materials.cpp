/*
 * Gives each face its visible and its infrared material, as indexes into one list of the current
 * palette. For a visible one, the values are worked out from the file's palette entry and the
 * face's own colour and alpha, then compared with the materials already there; a new one is made
 * only when none is near enough. An infrared one is found by its key alone. The kind in each
 * record's key keeps the two sorts apart within the list.
 */
#include "libkxflt/geom/materials.h"

#include <span>

#include "libkxflt/common/settings.h"
#include "libkxflt/common/wvFile.h"
#include "libkxflt/geom/currentPalette.h"
#include "libkxflt/palettes/mTable.h"

namespace flt {
namespace {

// Half of one step in 255, so alphas of 254/255 and 255/255 stay distinct, while an emission
// component may be four steps off and still match.
constexpr float alphaTolerance = 0.5f / 255;
constexpr float emissionTolerance = 4.0f / 255;
constexpr float shininessTolerance = 2;

/// An emission whose components add up to less is dropped.
constexpr float faintEmission = 0.2f;

// The reference taken here is the one that the shared record takes over, and that
// `fltFreeSharedObj` later gives up. The colour mode is set for the front, the side that
// `MaterialValues::of` reads back.
kxMaterial* NewMaterial(const MaterialValues& values, void* arena) {
    kxMaterial* material = kxNewMtl(arena);
    kxRef(material);
    kxMtlColor(material, KxColorAmbient, values.ambient);
    kxMtlColor(material, KxColorDiffuse, values.diffuse);
    kxMtlColor(material, KxColorSpecular, values.specular);
    kxMtlColor(material, KxColorEmission, values.emission);
    kxMtlShininess(material, values.shininess);
    kxMtlAlpha(material, values.alpha);
    kxMtlColorMode(material, KxMtlFront, values.colorMode);
    return material;
}

SharedObj* FindSharedMtl(SharedList<MaterialValues>& list, const MaterialValues& values) {
    return list.find(values);
}

// The key is stored only when a material is made. A face with palette index 7 whose values fit the
// material made for index 3 gets that record, and its key still says 3.
SharedObj* GetSharedMtl(SharedList<MaterialValues>& list, const MaterialValues& values,
                        const FltAttrKey& key) {
    SharedObj* found = FindSharedMtl(list, values);
    return found ? found : list.append(NewMaterial(values, Arena), key);
}

// The find or append just before has left this record as the latest one, so `indexOf` need not
// search the list.
int GetSharedMtlIndex(SharedList<MaterialValues>& list, const MaterialValues& values,
                      const FltAttrKey& key) {
    return list.indexOf(GetSharedMtl(list, values, key));
}

// Kind and value are compared together as one 64-bit number. Infrared code 5 therefore does not
// match the visible material made for palette index 5, though both stand in the same list.
SharedObj* FindSharedMtlByKey(SharedRecords& list, const FltAttrKey& key) {
    return list.findKey(std::bit_cast<std::uint64_t>(key), [](const SharedObj& shared) {
        return std::bit_cast<std::uint64_t>(shared.key);
    });
}

/// What this makes has the default values: only its key tells it apart.
SharedObj* GetSharedMtlByKey(SharedRecords& list, const FltAttrKey& key) {
    SharedObj* found = FindSharedMtlByKey(list, key);
    return found ? found : list.append(NewMaterial({}, Arena), key);
}

int GetSharedMtlIndexByKey(SharedRecords& list, const FltAttrKey& key) {
    return list.indexOf(GetSharedMtlByKey(list, key));
}

kxVec3 tinted(const kxVec3& color, const kxVec4& tint) {
    return {color.x * tint.x, color.y * tint.y, color.z * tint.z};
}

// Without a palette entry the defaults of `MaterialValues` stay, and the face's colour and alpha
// still apply to them.
MaterialValues TempWvMaterial(const PolyState& poly, const kxdBldrGeom& geom, int colorMode) {
    MaterialValues values{.colorMode = colorMode};
    if (const WvMaterial* entry = fltGetMaterial(CurWvFile, poly.materialIndex)) {
        values.ambient = kxVec3::from(entry->ambient);
        values.diffuse = kxVec3::from(entry->diffuse);
        values.specular = kxVec3::from(entry->specular);
        const kxVec3 glow = kxVec3::from(entry->emissive);
        // Components of 0.05 each add up to 0.15 and become black; 0.1 each add up to 0.3 and are
        // kept.
        values.emission = glow.x + glow.y + glow.z < faintEmission ? kxVec3{} : glow;
        values.shininess = entry->shininess;
        values.alpha = entry->alpha;
    }
    // With vertex colours in charge, `BindPolyMaterial` multiplies the material into each of them,
    // so tinting here as well would count the colour twice.
    if (values.followsVertices()) return values;

    // One material has to serve the whole face, so the first gathered colour stands for all of
    // them.
    if (poly.colorCount > 0) {
        values.ambient = tinted(values.ambient, geom.colors[0]);
        values.diffuse = tinted(values.diffuse, geom.colors[0]);
    }
    values.alpha *= poly.alpha;
    return values;
}

}  // namespace

MaterialValues MaterialValues::of(const kxMaterial* material) {
    return {.ambient = kxGetMtlColor(material, KxColorAmbient),
            .diffuse = kxGetMtlColor(material, KxColorDiffuse),
            .specular = kxGetMtlColor(material, KxColorSpecular),
            .emission = kxGetMtlColor(material, KxColorEmission),
            .shininess = kxGetMtlShininess(material),
            .alpha = kxGetMtlAlpha(material),
            .colorMode = kxGetMtlColorMode(material, KxMtlFront)};
}

// Infrared materials have no values to compare here, so a search by look passes over them.
std::optional<MaterialValues> MaterialValues::of(const SharedObj& shared) {
    if (shared.key.kind != attr::material) return std::nullopt;
    return of(static_cast<const kxMaterial*>(shared.object));
}

// `this` is the stored material. The modes must be equal first, so either both sides follow the
// vertices or neither does. If they do, ambient, diffuse and alpha have no effect and are left
// out, which lets more faces share.
bool MaterialValues::fits(const MaterialValues& wanted) const {
    return colorMode == wanted.colorMode &&
           (followsVertices() || (areNear(diffuse, wanted.diffuse, colorTolerance) &&
                                  areNear(ambient, wanted.ambient, colorTolerance) &&
                                  isNear(alpha, wanted.alpha, alphaTolerance))) &&
           areNear(emission, wanted.emission, emissionTolerance) &&
           areNear(specular, wanted.specular, colorTolerance) &&
           isNear(shininess, wanted.shininess, shininessTolerance);
}

// Has to skip the same values as `fits` and use the same tolerances. Signing an ignored alpha, for
// instance, could hide a record that fits.
void MaterialValues::sign(Signature& signature) const {
    signature.add(static_cast<std::uint64_t>(colorMode));
    if (!followsVertices()) {
        signNumbers(signature, diffuse, colorTolerance);
        signNumbers(signature, ambient, colorTolerance);
        signature.addNumber(alpha, alphaTolerance);
    }
    signNumbers(signature, emission, emissionTolerance);
    signNumbers(signature, specular, colorTolerance);
    signature.addNumber(shininess, shininessTolerance);
}

void BindPolyMaterial(PolyState& poly, kxdBldrGeom& geom) {
    const bool byVertices =
        geom.colorBinding == KxBindPerVertex && (poly.materialIndex < 0 || settings.doLMC_AD);
    // Must come before the loop below, which overwrites the colours and alpha that this reads.
    const MaterialValues material = TempWvMaterial(
        poly, geom, byVertices ? KxMtlColorModeAmbientAndDiffuse : KxMtlColorModeOff);

    for (kxVec4& color : std::span(geom.colors, poly.colorCount)) {
        if (byVertices) {
            // A diffuse red of 0.7 and a vertex red of 0.5 give 0.35.
            const kxVec3 rgb = tinted(material.diffuse, color);
            color = {rgb.x, rgb.y, rgb.z, color.w * material.alpha};
        } else {
            color.w = material.alpha;
        }
    }
    // Without vertex colours `material.alpha` already contains the face's alpha, so multiplying
    // again would apply it twice. A face alpha of 0.5 and an entry alpha of 0.5 give 0.25 on both
    // paths.
    poly.alpha = byVertices ? poly.alpha * material.alpha : material.alpha;
    poly.shared.material =
        GetSharedMtlIndex(current.SharedMtlList, material, {attr::material, poly.materialIndex});
}

// Faces left at the default code of -1 share one material too, under the key value -1.
void BindPolyIRMaterial(PolyState& poly) {
    poly.shared.irMaterial =
        GetSharedMtlIndexByKey(current.materialsByKey, {attr::irMaterial, poly.irMaterialCode});
}

}  // namespace flt
