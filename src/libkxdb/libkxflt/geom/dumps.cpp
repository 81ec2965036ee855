/*
 * Prints graphics states as debug notices, one line per attribute. The geode and list dumps are
 * loops around `wvDumpGState`, which prints the state's address, then its attributes, then the
 * user data of the state and of its light point state. Nothing is changed or kept.
 */
#include "libkxflt/geom/dumps.h"

#include "kx/geode.h"
#include "kx/list.h"
#include "kx/notify.h"
#include "kx/texture.h"
#include "libkxflt/common/settings.h"
#include "libkxflt/geom/ltPointAnim.h"

namespace {

void dumpAttribute(const char* format, const void* attribute, const kxGeoState* gstate,
                   unsigned bit) {
    // The mask leaves the attribute's own bit, so the last column shows 0 for an attribute that is
    // not inherited and the bit's value, not 1, for one that is.
    kxNotify(KxNotifyDebug, KxNotifyMore, format, attribute, kxGetGStateInherit(gstate) & bit);
}

void dumpFileName(const kxTexture* texture) {
    if (texture) kxNotify(KxNotifyDebug, KxNotifyMore, "      file: %s", kxGetTexName(texture));
}

void dumpAttributes(const kxGeoState* gstate) {
    const struct {
        const char* format;
        KxStateSelector which;
    } lines[] = {
        {"   lpstate: %p, inherited: %8x", KxStateAttrLightPointState},
        {"  material: %p, inherited: %8x", KxStateAttrMaterial},
        {"    texenv: %p, inherited: %8x", KxStateAttrTexEnv},
        {"    texgen: %p, inherited: %8x", KxStateAttrTexGen},
        {"   texture: %p, inherited: %8x", KxStateAttrTexture},
    };
    // The selector serves twice: it picks the attribute, and it is the bit to test in the inherit
    // mask. An attribute that is null still gets its line.
    for (const auto& [format, which] : lines) {
        dumpAttribute(format, kxGetGStateAttr(gstate, which), gstate, which);
    }
    const auto* texture = kx::cast<kxTexture>(kxGetGStateAttr(gstate, KxStateAttrTexture));
    if (!texture) return;
    dumpFileName(texture);
    const kxTexture* detail = kxGetTexDetailTex(texture);
    // The detail texture hangs on the base texture and is no attribute of the state, so its line
    // repeats the inherit bit of the texture.
    dumpAttribute("    detail: %p, inherited: %8x", detail, gstate, KxStateAttrTexture);
    dumpFileName(detail);
}

// Both lines are printed whatever the mode, so a reader has to pick the values that matter for it.
void dumpAnimation(const fltLPointAnim& animation) {
    const auto [x, y, z] = animation.getAxis();
    kxNotify(KxNotifyDebug, KxNotifyMore, "      type: %s( PERIOD = %f, ON = %f, DELAY = %f )",
             animation.getTypeName(), animation.getPeriod(), animation.getTimeOn(),
             animation.getDelay());
    kxNotify(KxNotifyDebug, KxNotifyMore, "      type: %s( MODE = %d, AXIS = [ %f, %f, %f ] )",
             animation.getTypeName(), animation.getMode(), x, y, z);
}

void dumpUserData(const kxObject* object) {
    // A null object counts as one without user data, which lets `wvDumpGState` pass on a light
    // point state that may be absent.
    const void* data = object ? kxGetUserDataSlot(object, flt::settings.UserDataSlot) : nullptr;
    if (!data) return;
    kxNotify(KxNotifyDebug, KxNotifyMore, " user data: %p", data);

    // The slot holds an untyped pointer. Its type is asked for first, and data that yields no
    // `kxMemory` is reported by address alone.
    const kxMemory* memory = kxMemory::getMemory(data);
    if (!memory) {
        kxNotify(KxNotifyDebug, KxNotifyMore, "      type: UNKNOWN");
    } else if (const auto* feature = kx::cast<fltFeature>(memory)) {
        kxNotify(KxNotifyDebug, KxNotifyMore, "      type: %s( FID = %d, SMC = %d )",
                 feature->getTypeName(), feature->fid, feature->smc);
    } else {
        kxNotify(KxNotifyDebug, KxNotifyMore, "      type: %s", memory->getTypeName());
    }
    // Stands outside the chain above, so the parameters of an animation follow the type line
    // already printed for it.
    if (const auto* animation = kx::cast<fltLPointAnim>(memory)) dumpAnimation(*animation);
}

}  // namespace

void wvDumpGState(const kxGeoState* gstate) {
    kxNotify(KxNotifyDebug, KxNotifyPrint, "  geostate: %p", static_cast<const void*>(gstate));
    if (!gstate) return;
    dumpAttributes(gstate);
    dumpUserData(gstate);
    dumpUserData(kxGetGStateAttr(gstate, KxStateAttrLightPointState));
}

void wvDumpGeode(const kxGeode* geode) {
    kxNotify(KxNotifyDebug, KxNotifyPrint, "wvDumpGeode:");
    // The geode itself must not be null, unlike the graphics states of its geosets.
    for (const kx::Ref<kxGeoSet>& gset : geode->geoSets()) {
        kxNotify(KxNotifyDebug, KxNotifyMore, "    geoset: %p", static_cast<void*>(gset.get()));
        wvDumpGState(kxGetGSetGState(gset.get()));
        kxNotify(KxNotifyDebug, KxNotifyMore, nullptr);
    }
}

void wvDumpGStateList(const kxList* gstates) {
    kxNotify(KxNotifyDebug, KxNotifyPrint, "wvDumpGStateList:");
    for (const void* gstate : *gstates) {
        // The elements are untyped, so the list must hold nothing but graphics states; a null
        // element merely prints its address line.
        wvDumpGState(static_cast<const kxGeoState*>(gstate));
        kxNotify(KxNotifyDebug, KxNotifyMore, nullptr);
    }
}
