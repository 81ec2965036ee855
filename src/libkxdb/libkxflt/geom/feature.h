// What a face or light point stands for in the world. An application finds it on the graphics
// state, in the loader's public user-data slot.
#pragma once

#include "kx/memory.h"

class KX_CLASS fltFeature : public kxMemory {
public:
    static void init();
    /// Null until `init` has run.
    static kxType* getClassType() { return classType; }

    fltFeature(int featureId, int surfaceMaterialCode);

    int print(unsigned which, unsigned verbose, const char* prefix, FILE* file) override;

    int fid;  ///< feature identifier
    int smc;  ///< surface material code

private:
    static kxType* classType;
};

KX_API kxType* fltGetFeatureClassType();

/// In the shared arena; null when there is no room.
KX_API fltFeature* fltNewFeature(int fid, int smc);

KX_API void fltFtrFID(fltFeature* feature, int fid);
KX_API void fltFtrSMC(fltFeature* feature, int smc);
KX_API int fltGetFtrFID(const fltFeature* feature);
KX_API int fltGetFtrSMC(const fltFeature* feature);
