// Groups that transform their children: static (SCS) or dynamic (DCS), in either precision.
#pragma once

#include "kx/node.h"

class KX_CLASS kxSCS : public kxGroup {
public:
    static kxType* getClassType();

    // The type is passed up by hand because a constructor can't ask the derived class for it. A
    // subclass must therefore replace it with setType.
    explicit kxSCS(const kxMatrix& matrix) : kxGroup(getClassType()), matrix_(matrix) {}

    // Widened to double on every call, so both precisions answer in one form. The stored matrix
    // stays in floats and gains no accuracy.
    std::optional<kxMatrix4d> transform() const final { return kxMatrix4d::from(matrix_); }
    // Each subclass overrides this with its own type; inheriting it would turn a copied kxDCS into
    // a plain kxSCS.
    kxNode* copyNode() const override { return new kxSCS(*this); }

    const kxMatrix& getMat() const { return matrix_; }
    /// On a static transform this is for flattening alone.
    void setMat(const kxMatrix& matrix) { matrix_ = matrix; }

private:
    kxMatrix matrix_;
};

class KX_CLASS kxDCS : public kxSCS {
public:
    static kxType* getClassType();

    // The base constructor has already set the type to kxSCS, so it is replaced here.
    kxDCS() : kxSCS(kxMatrix{}) { setType(getClassType()); }

    kxNode* copyNode() const override { return new kxDCS(*this); }
};

class KX_CLASS kxDoubleSCS : public kxGroup {
public:
    static kxType* getClassType();

    explicit kxDoubleSCS(const kxMatrix4d& matrix) : kxGroup(getClassType()), matrix_(matrix) {}

    std::optional<kxMatrix4d> transform() const final { return matrix_; }
    kxNode* copyNode() const override { return new kxDoubleSCS(*this); }

    const kxMatrix4d& getMat() const { return matrix_; }

protected:
    // Open to subclasses so that kxDoubleDCS can change it in place.
    kxMatrix4d matrix_;
};

class KX_CLASS kxDoubleDCS : public kxDoubleSCS {
public:
    static kxType* getClassType();

    kxDoubleDCS() : kxDoubleSCS(kxMatrix4d{}) { setType(getClassType()); }

    kxNode* copyNode() const override { return new kxDoubleDCS(*this); }

    // The translation is row 3, and the other rows keep their rotation and scale.
    void setTrans(double x, double y, double z) { matrix_.setRow(3, {x, y, z}); }
};

inline kxType* kxGetSCSClassType() {
    return kxSCS::getClassType();
}
inline kxSCS* kxNewSCS(const kxMatrix& matrix) {
    return new kxSCS(matrix);
}

inline kxType* kxGetDCSClassType() {
    return kxDCS::getClassType();
}
inline kxDCS* kxNewDCS() {
    return new kxDCS;
}
inline void kxDCSMat(kxDCS* dcs, const kxMatrix& matrix) {
    dcs->setMat(matrix);
}
