#include "kx/matrixStack.h"

#include "memory/classType.h"

KX_DEFINE_CLASS_TYPE(kxGenericMatStack, kxObject)

kxGenericMatStack::kxGenericMatStack(int depth) : kxObject(getClassType()) {
    // At least one, since a negative depth would convert to an enormous size.
    matrices_.reserve(std::max(depth, 1));
    reset();
}

void kxGenericMatStack::pop() {
    // The last matrix stays, however often this is called.
    if (matrices_.size() > 1) matrices_.pop_back();
}
