/*
 * Defines the class types of the transforms, each with its base.
 */
#include "kx/transforms.h"

#include "memory/classType.h"

KX_DEFINE_CLASS_TYPE(kxSCS, kxGroup)
KX_DEFINE_CLASS_TYPE(kxDCS, kxSCS)
KX_DEFINE_CLASS_TYPE(kxDoubleSCS, kxGroup)
KX_DEFINE_CLASS_TYPE(kxDoubleDCS, kxDoubleSCS)
