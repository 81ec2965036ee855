/*
 * Ties key tables and filters to the lifetime of a reference-holding memory object: deleting a
 * handle frees what it owns through the matching close or delete function. Each handle class has
 * its own runtime type, by which findHandle picks it out of a node's user data. The init functions
 * must run before any handle is made, because the constructors pass that type on to kxMemory.
 */
#include "libkxflt/behaviors/handles.h"

#include "kx/notify.h"

namespace {

struct {
    kxType* keyTable = nullptr;
    kxType* filterDof = nullptr;
    kxType* filterSwh = nullptr;
} classTypes;

// Takes the slot by reference and fills it once. A repeated init keeps the first type, so handles
// made earlier still match lookups.
void registerOnce(kxType*& type, const char* name) {
    if (!type) type = new kxType(kxMemory::getClassType(), name);
}

}  // namespace

// A copied handle would own the same structure as the first, and it would be freed twice.
int fltHandle::copy(const kxMemory*) {
    kxNotify(KxNotifyWarning, KxNotifyCheck, "%s::copy() - not permitted", getTypeName());
    return 0;
}

int fltHandle::print(unsigned, unsigned, const char* prefix, FILE* file) {
    return std::fprintf(file ? file : stderr, "%s%s: 0x%p of %d bytes, %s(0x%p)\n",
                        prefix ? prefix : "", getTypeName(), static_cast<void*>(this),
                        static_cast<int>(getSize()), label_, owned_);
}

void fltKeyTableHandle::init() {
    registerOnce(classTypes.keyTable, "fltKeyTableHandle");
}

kxType* fltKeyTableHandle::getClassType() {
    return classTypes.keyTable;
}

fltKeyTableHandle::~fltKeyTableHandle() {
    fltKeyTableClose(fltGetKtHndlKeyTable(this));
}

fltKeyTableHandle* fltNewKeyTableHndl(fltKeyTable* table) {
    return new fltKeyTableHandle(table);
}

// The cast is valid because the constructor accepts nothing but a key table, although the base
// class stores it as void*.
fltKeyTable* fltGetKtHndlKeyTable(const fltKeyTableHandle* handle) {
    return static_cast<fltKeyTable*>(handle->getOwned());
}

kxType* fltGetKeyTableHndlClassType() {
    return fltKeyTableHandle::getClassType();
}

void fltFilterDofHandle::init() {
    registerOnce(classTypes.filterDof, "fltFilterDofHandle");
}

kxType* fltFilterDofHandle::getClassType() {
    return classTypes.filterDof;
}

// Frees the whole filter: its data, its comment and itself, with its beads marked deleted.
fltFilterDofHandle::~fltFilterDofHandle() {
    fltDelFilterDof(fltGetFDofHndlFilter(this));
}

fltFilterDofHandle* fltNewFilterDofHndl(fltFilterDof* filter) {
    return new fltFilterDofHandle(filter);
}

fltFilterDof* fltGetFDofHndlFilter(const fltFilterDofHandle* handle) {
    return static_cast<fltFilterDof*>(handle->getOwned());
}

kxType* fltGetFilterDofHndlClassType() {
    return fltFilterDofHandle::getClassType();
}

void fltFilterSwhHandle::init() {
    registerOnce(classTypes.filterSwh, "fltFilterSwhHandle");
}

kxType* fltFilterSwhHandle::getClassType() {
    return classTypes.filterSwh;
}

fltFilterSwhHandle::~fltFilterSwhHandle() {
    fltDelFilterSwh(fltGetFSwhHndlFilter(this));
}

fltFilterSwhHandle* fltNewFilterSwhHndl(fltFilterSwh* filter) {
    return new fltFilterSwhHandle(filter);
}

// Goes back from void* to the exact type that was stored; conversion to the shared fltFilter head
// is left to the caller.
fltFilterSwh* fltGetFSwhHndlFilter(const fltFilterSwhHandle* handle) {
    return static_cast<fltFilterSwh*>(handle->getOwned());
}

kxType* fltGetFilterSwhHndlClassType() {
    return fltFilterSwhHandle::getClassType();
}
