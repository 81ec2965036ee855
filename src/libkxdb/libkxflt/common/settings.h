// The converter's settings as the loader itself reads them. converter.h says what they mean.
#pragma once

#include "libkxflt/common/converter.h"

namespace flt {

// Marks a slot that is not chosen yet. It cannot clash with a chosen one, since the setter takes
// only values above 0.
constexpr int noSlot = -1;

// The initial values hold until a setter changes them. Switches are `int` too, because the mode
// functions reach every mode through one `int*`.
struct Settings {
    int doFlatten = 1;
    int doClean = 1;
    int doCombineLODs = 1;
    int doSequences = 1;
    int doLMC_AD = 1;
    int doComputeNormals = 1;
    int doMonochrome = 0;
    int doLayerMode = 4;
    int doUseLongIDs = 1;
    // Stays below `units::count`, which the setter checks.
    int doUseUnits = units::metres;
    int doAutoOrient = 0;
    int doGStateTables = 0;
    int doUseAttributes = 0x11f1;
    int doLPStateTex = 0;
    int doInheritGState = 0;
    int doOldStyleXRefs = 1;
    int doForceXRefFlags = 0;
    int doTransparency = 2;
    int doTextureMap = 0;
    int doCATAlgorithm = 2;
    int doCATScaler = 1;
    int doShareLPState = 1;
    int doUseAlignZoffset = 1;
    int doCollapseGeom = 1;
    int doBehaviors = 0;
    int doCenterClipTex = 1;
    int doSortFeature = 0;
    int doUseLPStateAnim = 0;
    // Can be set once; after that the setter refuses every value, as it does for the private slot.
    int UserDataSlot = noSlot;
    int PrivateUserDataSlot = noSlot;

    // Null while no callback is registered.
    NodeCallback registerNode = nullptr;
    void* registerNodeData = nullptr;
    DriverCallback registerDrivers = nullptr;
    void* registerDriverData = nullptr;

    // This and the next are set by `kxdConverterVal_flt`, not as modes.
    float useFrameRate = 60.0f;
    float useAlignZoffset = 10.0f;
};

/// Only the setters of converter.h change these.
extern const Settings& settings;

}  // namespace flt
