/*
 * Gives a new light source white diffuse and specular colors.
 */
#include "kx/lightSource.h"

#include "memory/classType.h"

KX_DEFINE_CLASS_TYPE(kxLightSource, kxNode)

kxLightSource::kxLightSource() : kxNode(getClassType()) {
    colors[KxColorDiffuse] = {1, 1, 1};
    colors[KxColorSpecular] = {1, 1, 1};
}
