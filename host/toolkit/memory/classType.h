#pragma once

#include "kx/memory.h"

/// Defines `Class::getClassType`, for a type that is named after the class.
#define KX_DEFINE_CLASS_TYPE(Class, Parent)                 \
    kxType* Class::getClassType() {                         \
        static kxType type(Parent::getClassType(), #Class); \
        return &type;                                       \
    }
