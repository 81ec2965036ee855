/*
 * Defines a `kxMemory` type that carries two integers, with plain functions that forward to it.
 * `init` must run before a feature is made, because the constructor passes `classType` on to the
 * base class.
 */
#include "libkxflt/geom/feature.h"

kxType* fltFeature::classType = nullptr;

void fltFeature::init() {
    // Further calls keep the first type, so features made earlier still match it.
    if (!classType) classType = new kxType(kxMemory::getClassType(), "fltFeature");
}

fltFeature::fltFeature(int featureId, int surfaceMaterialCode)
    : kxMemory(classType), fid(featureId), smc(surfaceMaterialCode) {}

int fltFeature::print(unsigned, unsigned, const char* prefix, FILE* file) {
    // A null file means stderr, and a null prefix prints as nothing.
    return std::fprintf(file ? file : stderr, "%s%s: 0x%p of %d bytes, FID(%d), SMC(%d)\n",
                        prefix ? prefix : "", getTypeName(), static_cast<void*>(this),
                        static_cast<int>(getSize()), fid, smc);
}

kxType* fltGetFeatureClassType() {
    return fltFeature::getClassType();
}

fltFeature* fltNewFeature(int fid, int smc) {
    return new fltFeature(fid, smc);
}

void fltFtrFID(fltFeature* feature, int fid) {
    feature->fid = fid;
}

void fltFtrSMC(fltFeature* feature, int smc) {
    feature->smc = smc;
}

int fltGetFtrFID(const fltFeature* feature) {
    return feature->fid;
}

int fltGetFtrSMC(const fltFeature* feature) {
    return feature->smc;
}
