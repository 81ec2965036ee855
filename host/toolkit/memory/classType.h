#pragma once

#include "kx/memory.h"

/// Defines `Class::getClassType`, for a type that is named after the class. The type is made when
/// the toolkit is loaded, since a process that was forked earlier would not see it.
#define KX_DEFINE_CLASS_TYPE(Class, Parent)                 \
    kxType* Class::getClassType() {                         \
        static kxType type(Parent::getClassType(), #Class); \
        return &type;                                       \
    }                                                       \
    [[maybe_unused]] static const kxType* const typeOf##Class = Class::getClassType();
