/*
 * Keeps the converter's settings in one object and lets callers set and read them by number.
 * `storageOfMode` and `storageOfValue` turn a number into a pointer to its field, and setter and
 * getter share them, so both know the same numbers. A number without a field is reported and
 * changes nothing. A mode's new value must also pass `accepts` before it is stored. The mesher
 * mode is the exception: it is handed on to the mesher and has no field here.
 */
#include "libkxflt/common/settings.h"

#include "kx/builder.h"
#include "kx/notify.h"

using namespace flt;

namespace {

// The loader reads this same object through `flt::settings`, so a change shows at its next read,
// with no step to apply it.
Settings current;

/// Null for a mode that the loader does not store.
int* storageOfMode(int which) {
    // A new mode needs a case here to be settable and readable at all, and one in `accepts` too if
    // some values must be refused.
    switch (which) {
        case mode::flatten: return &current.doFlatten;
        case mode::clean: return &current.doClean;
        case mode::combineLods: return &current.doCombineLODs;
        case mode::sequences: return &current.doSequences;
        case mode::materialBinding: return &current.doLMC_AD;
        case mode::computeNormals: return &current.doComputeNormals;
        case mode::monochrome: return &current.doMonochrome;
        case mode::layerMode: return &current.doLayerMode;
        case mode::longIds: return &current.doUseLongIDs;
        case mode::units: return &current.doUseUnits;
        case mode::autoOrient: return &current.doAutoOrient;
        case mode::gstateTables: return &current.doGStateTables;
        case mode::useAttributes: return &current.doUseAttributes;
        case mode::lpStateTex: return &current.doLPStateTex;
        case mode::inheritGState: return &current.doInheritGState;
        case mode::oldStyleXRefs: return &current.doOldStyleXRefs;
        case mode::forceXRefFlags: return &current.doForceXRefFlags;
        case mode::transparency: return &current.doTransparency;
        case mode::textureMap: return &current.doTextureMap;
        case mode::catAlgorithm: return &current.doCATAlgorithm;
        case mode::catScaler: return &current.doCATScaler;
        case mode::shareLpState: return &current.doShareLPState;
        case mode::useAlignZoffset: return &current.doUseAlignZoffset;
        case mode::collapseGeom: return &current.doCollapseGeom;
        case mode::behaviors: return &current.doBehaviors;
        case mode::centerClipTex: return &current.doCenterClipTex;
        case mode::sortFeature: return &current.doSortFeature;
        case mode::lpStateAnim: return &current.doUseLPStateAnim;
        case mode::userDataSlot: return &current.UserDataSlot;
        case mode::privateUserDataSlot: return &current.PrivateUserDataSlot;
        default: return nullptr;
    }
}

float* storageOfValue(int which) {
    switch (which) {
        case value::frameRate: return &current.useFrameRate;
        case value::alignZoffset: return &current.useAlignZoffset;
        default: return nullptr;
    }
}

/// Objects already carry data in a slot that has been set, so it cannot move.
bool canSetSlot(const char* name, int slot, int value) {
    // With the slot at -1, a value of 3 is taken; a later 5 is then refused and 3 stays. Zero and
    // negative values are refused at any time, so a slot cannot be unset either.
    if (slot == noSlot && value > 0) return true;
    kxNotify(KxNotifyNotice, KxNotifyCheck, "kxdConverterMode_flt: %s cannot be set to %d", name,
             value);
    return false;
}

bool accepts(int which, int value) {
    switch (which) {
        // The unit must be from 0 to `units::count` - 1. A refusal here or for the next mode is
        // silent, while the two slots report theirs.
        case mode::units: return value >= 0 && value < units::count;
        case mode::gstateTables: return value >= 0;
        case mode::userDataSlot: return canSetSlot("user data slot", current.UserDataSlot, value);
        case mode::privateUserDataSlot:
            return canSetSlot("private user data slot", current.PrivateUserDataSlot, value);
        default: return true;
    }
}

void reportUnknown(const char* function, const char* kind, int which) {
    kxNotify(KxNotifyNotice, KxNotifyUsage, "%s: unknown %s %d", function, kind, which);
}

// Reads a callback out of the caller's variable, because C++ does not promise that a function
// pointer fits through a `void*`, while a pointer to a variable that holds one does. A null
// `variable` gives a null callback, which is how a callback is removed.
template <class Callback>
Callback callbackAt(const void* variable) {
    return variable ? *static_cast<const Callback*>(variable) : nullptr;
}

}  // namespace

// A const reference and not a copy: readers see each change but cannot make one through it.
const Settings& flt::settings = current;

void kxdConverterMode_flt(int which, int value) {
    // Must come before the lookup, which has no case for this mode and would have it reported as
    // unknown.
    if (which == mode::mesher) return kxdMesherMode(KxMesherShowStrips, value);

    int* storage = storageOfMode(which);
    if (!storage) return reportUnknown(__func__, "mode", which);
    // A refused value leaves the old one in place, and the notices below are still given.
    if (accepts(which, value)) *storage = value;

    if (which == mode::useAttributes) {
        kxNotify(KxNotifyNotice, KxNotifyUsage,
                 "kxdConverterMode_flt: KXFLT_USE_ATTRIBUTES is not implemented");
    } else if (which == mode::lpStateTex) {
        kxNotify(KxNotifyNotice, KxNotifyUsage,
                 "kxdConverterMode_flt: KXFLT_LPSTATE_TEX is obsolete");
    }
}

int kxdGetConverterMode_flt(int which) {
    if (which == mode::mesher) return kxdGetMesherMode(KxMesherShowStrips);
    if (const int* storage = storageOfMode(which)) return *storage;
    reportUnknown(__func__, "mode", which);
    // An unset user data slot reads as -1 too, so this result alone does not show that the mode is
    // unknown.
    return -1;
}

// The two kinds of attribute are passed differently. For a callback, `attr` is the address of a
// variable that holds it; it is read at once, so the variable may go afterwards. For callback
// data, `attr` itself is kept, so what it points to must last as long as the callback uses it.
void kxdConverterAttr_flt(int which, void* attr) {
    switch (which) {
        case attribute::nodeCallback: current.registerNode = callbackAt<NodeCallback>(attr); break;
        case attribute::nodeCallbackData: current.registerNodeData = attr; break;
        case attribute::driverCallback:
            current.registerDrivers = callbackAt<DriverCallback>(attr);
            break;
        case attribute::driverCallbackData: current.registerDriverData = attr; break;
        default: reportUnknown(__func__, "attr", which);
    }
}

void* kxdGetConverterAttr_flt(int which) {
    switch (which) {
        // The address of the stored callback, in the form that the setter takes. It is not null
        // even when no callback is set, so a caller has to look at what it points to.
        case attribute::nodeCallback: return &current.registerNode;
        case attribute::nodeCallbackData: return current.registerNodeData;
        case attribute::driverCallback: return &current.registerDrivers;
        case attribute::driverCallbackData: return current.registerDriverData;
        default: reportUnknown(__func__, "attr", which); return nullptr;
    }
}

// Takes the numbers of `value`, which are looked up apart from those of `mode`.
void kxdConverterVal_flt(int which, float value) {
    float* storage = storageOfValue(which);
    if (!storage) return reportUnknown(__func__, "value", which);
    *storage = value;
}

float kxdGetConverterVal_flt(int which) {
    if (const float* storage = storageOfValue(which)) return *storage;
    reportUnknown(__func__, "value", which);
    // For an unknown number; the notice tells it from a setting that is 0.
    return 0;
}
