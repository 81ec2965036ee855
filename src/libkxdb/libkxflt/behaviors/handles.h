// A handle lets a plain structure hang on a node as user data, and frees it when the node goes.
#pragma once

#include "libkxflt/behaviors/filterDof.h"
#include "libkxflt/behaviors/filterSwitch.h"
#include "libkxflt/common/keyTable.h"
#include "libkxflt/common/userData.h"

class KX_CLASS fltHandle : public kxMemory {
public:
    fltHandle(const fltHandle&) = delete;

    /// Refused, with a warning.
    int copy(const kxMemory* source) override;
    int print(unsigned which, unsigned verbose, const char* prefix, FILE* file) override;

    void* getOwned() const { return owned_; }

protected:
    /// `label` is what `print` calls the owned structure.
    fltHandle(kxType* type, const char* label, void* owned)
        : kxMemory(type), label_(label), owned_(owned) {}

private:
    const char* label_;
    void* owned_;
};

// The class type of each is null until its `init` has run.

class KX_CLASS fltKeyTableHandle : public fltHandle {
public:
    static void init();
    static kxType* getClassType();

    explicit fltKeyTableHandle(fltKeyTable* table) : fltHandle(getClassType(), "KEYTABLE", table) {}
    ~fltKeyTableHandle() override;
};

class KX_CLASS fltFilterDofHandle : public fltHandle {
public:
    static void init();
    static kxType* getClassType();

    explicit fltFilterDofHandle(fltFilterDof* filter)
        : fltHandle(getClassType(), "FILTER", filter) {}
    ~fltFilterDofHandle() override;
};

class KX_CLASS fltFilterSwhHandle : public fltHandle {
public:
    static void init();
    static kxType* getClassType();

    explicit fltFilterSwhHandle(fltFilterSwh* filter)
        : fltHandle(getClassType(), "FILTER", filter) {}
    ~fltFilterSwhHandle() override;
};

/// In the shared arena; null when there is no room.
KX_API fltKeyTableHandle* fltNewKeyTableHndl(fltKeyTable* table);
KX_API fltFilterDofHandle* fltNewFilterDofHndl(fltFilterDof* filter);
KX_API fltFilterSwhHandle* fltNewFilterSwhHndl(fltFilterSwh* filter);

KX_API fltKeyTable* fltGetKtHndlKeyTable(const fltKeyTableHandle* handle);
KX_API fltFilterDof* fltGetFDofHndlFilter(const fltFilterDofHandle* handle);
KX_API fltFilterSwh* fltGetFSwhHndlFilter(const fltFilterSwhHandle* handle);

KX_API kxType* fltGetKeyTableHndlClassType();
KX_API kxType* fltGetFilterDofHndlClassType();
KX_API kxType* fltGetFilterSwhHndlClassType();

namespace flt {

/// The node's first handle of that class, or null.
template <class Handle>
Handle* findHandle(const kxNode* node) {
    return static_cast<Handle*>(fltGetNodeUserData(node, Handle::getClassType()));
}

}  // namespace flt
