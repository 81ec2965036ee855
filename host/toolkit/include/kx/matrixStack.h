#pragma once

#include "kx/matrix.h"
#include "kx/object.h"

/// A stack of matrices that starts with the identity, and grows beyond `depth` as needed. Each
/// product is made in the precision of the matrix given.
class KX_CLASS kxGenericMatStack : public kxObject {
public:
    static kxType* getClassType();

    explicit kxGenericMatStack(int depth);

    /// Back to one identity.
    void reset() { matrices_.assign(1, {}); }
    /// Repeats the top.
    void push() { matrices_.push_back(matrices_.back()); }
    /// The last matrix stays.
    void pop();

    void load(const kxMatrix& m) { matrices_.back() = kxMatrix4d::from(m); }
    void preMult(const kxMatrix& first) { load(first * get4f()); }
    void preMult(const kxMatrix4d& first) { matrices_.back() = first * matrices_.back(); }

    kxMatrix get4f() const { return kxMatrix::from(matrices_.back()); }

private:
    kx::Vector<kxMatrix4d> matrices_;
};

using kxMatStack = kxGenericMatStack;

inline kxMatStack* kxNewMStack(int depth, void* arena) {
    return new (arena) kxMatStack(depth);
}
inline void kxResetMStack(kxMatStack* stack) {
    stack->reset();
}
inline void kxPreMultMStack(kxMatStack* stack, const kxMatrix& first) {
    stack->preMult(first);
}
inline void kxGetMStack(const kxMatStack* stack, kxMatrix& top) {
    top = stack->get4f();
}
