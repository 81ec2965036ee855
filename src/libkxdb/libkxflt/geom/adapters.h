// What draping needs to know about a geode: the adapter records that its faces came with.
#pragma once

#include "kx/list.h"

/// An adapter record, by its first byte.
using wvAdapter = char;

/// It only points to the records. Those that the loader gives it last until the load ends, which
/// then has it forget them.
class KX_CLASS fltAdapters : public kxMemory {
public:
    static void init();
    /// Null until `init` has run.
    static kxType* getClassType() { return classType; }

    explicit fltAdapters(const wvAdapter* inherited);
    fltAdapters(const fltAdapters&) = delete;
    ~fltAdapters() override;

    int compare(const kxMemory* other) const override;
    /// Refused, with a warning.
    int copy(const kxMemory* source) override;
    int print(unsigned which, unsigned verbose, const char* prefix, FILE* file) override;

    const wvAdapter* getInherited() const { return inherited_; }
    kxList* getVertices() const { return vertices_; }

    /// Points to no record from now on, for the records are about to go.
    void forgetRecords();

private:
    static kxType* classType;

    const wvAdapter* inherited_;
    kxList* vertices_;
};

KX_API kxType* fltGetAdaptersClassType();

/// On the heap; null when there is no room.
KX_API fltAdapters* fltNewAdapters(const wvAdapter* inherited);

/// The adapter that holds for the faces as a whole, or null.
KX_API const wvAdapter* fltGetAdaptInherited(const fltAdapters* adapters);

/// The adapters of single vertices.
KX_API kxList* fltGetAdaptVertices(const fltAdapters* adapters);
