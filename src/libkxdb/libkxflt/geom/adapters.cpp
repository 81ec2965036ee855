/*
 * Implements a toolkit object that holds one adapter record for the faces as a whole and a list of
 * others for single vertices. It borrows the records but owns the list. `init` must run before the
 * first object is made, since the constructor hands `classType` to its base. The free functions at
 * the end only forward to the class.
 */
#include "libkxflt/geom/adapters.h"

#include <functional>

#include "kx/notify.h"

namespace {

int orderByAddress(const void* a, const void* b) {
    // `std::less` orders even unrelated pointers, for which a plain `<` promises nothing. The
    // result is never 0, so callers must deal with equal addresses first.
    return std::less<>()(a, b) ? -1 : 1;
}

}  // namespace

kxType* fltAdapters::classType = nullptr;

void fltAdapters::init() {
    if (!classType) classType = new kxType(kxMemory::getClassType(), "fltAdapters");
}

fltAdapters::fltAdapters(const wvAdapter* inherited)
    : kxMemory(classType),
      inherited_(inherited),
      vertices_(kxNewList(sizeof(void*), 0, getArena())) {}

fltAdapters::~fltAdapters() {
    kxDelete(vertices_);
}

void fltAdapters::forgetRecords() {
    inherited_ = nullptr;
    // Empties the list but keeps it, so a pointer from `getVertices` stays good.
    vertices_->reset();
}

int fltAdapters::compare(const kxMemory* other) const {
    const auto* adapters = kx::cast<fltAdapters>(other);
    if (!adapters) return orderByAddress(this, other);
    // Records are compared by address: two with the same bytes at different places count as
    // different.
    if (inherited_ != adapters->inherited_) return orderByAddress(inherited_, adapters->inherited_);
    return vertices_->compare(adapters->vertices_);
}

int fltAdapters::copy(const kxMemory*) {
    kxNotify(KxNotifyWarning, KxNotifyCheck, "%s::copy() - not permitted", getTypeName());
    return 0;
}

int fltAdapters::print(unsigned, unsigned, const char* prefix, FILE* file) {
    return std::fprintf(file ? file : stderr, "%s%s: 0x%p inherited(0x%p) and %d vertices\n",
                        prefix ? prefix : "", getTypeName(), static_cast<void*>(this),
                        static_cast<const void*>(inherited_), kxGetNum(vertices_));
}

kxType* fltGetAdaptersClassType() {
    return fltAdapters::getClassType();
}

fltAdapters* fltNewAdapters(const wvAdapter* inherited) {
    return new (kxHeap) fltAdapters(inherited);
}

const wvAdapter* fltGetAdaptInherited(const fltAdapters* adapters) {
    return adapters->getInherited();
}

kxList* fltGetAdaptVertices(const fltAdapters* adapters) {
    return adapters->getVertices();
}
