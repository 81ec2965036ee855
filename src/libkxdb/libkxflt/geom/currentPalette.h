// The palette that loads use, as the geometry module works with it.
#pragma once

#include <map>

#include "kx/texture.h"
#include "libkxflt/common/fileId.h"
#include "libkxflt/geom/gstateSearch.h"
#include "libkxflt/geom/lpStates.h"
#include "libkxflt/geom/materials.h"
#include "libkxflt/geom/sharedList.h"
#include "libkxflt/geom/texEnvs.h"
#include "libkxflt/geom/texGens.h"

namespace flt {

/// `fltApplySharedPalette` sets all of it anew, and so forgets what earlier searches found.
struct CurrentPalette {
    SharedPalette* SharedStatePalette = nullptr;
    kxList* GeoStateList = nullptr;  ///< of render map 0
    kxList* FeatureList = nullptr;
    FitIndex featurePositions;
    SharedList<LPStateValues> SharedLptList;
    SharedList<MaterialValues> SharedMtlList;
    SharedRecords materialsByKey;  ///< the same list
    SharedList<TexEnvValues> SharedTevList;
    SharedRecords SharedTexList;
    SharedList<TexGenValues> SharedTgnList;
    SharedObjPostCtorFunc SharedObjPostCtor = nullptr;
    GStateSearch gstateSearch;
    std::map<FileId, kx::Ref<kxTexture>> textureOfFile;  ///< the first that was made from it
};

extern CurrentPalette current;

/// Where shared objects and graphics states are made. Each load takes it anew.
extern void* Arena;

/// For when the objects of the current palette may have changed behind the module's back.
void forgetSearches();

}  // namespace flt
