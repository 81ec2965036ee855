/*
 * Defines the run-time types of two shapes, both children of kxObject.
 */
#include "kx/frustum.h"

#include "memory/classType.h"

KX_DEFINE_CLASS_TYPE(kxFrustum, kxObject)
KX_DEFINE_CLASS_TYPE(kxPolytope, kxObject)
