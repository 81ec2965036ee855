/*
 * Turns a 3D Studio material into a named state of the implicit builder. File names from the
 * material are put in small letters and passed through mergeTextures, which decides whether an
 * image can be used. The outcome chooses the colours, the texture and the texture generation mode.
 * The texgen state must have been added first, since its token is needed for every material saved.
 */
#include "libkx3ds/materials.h"

#include <cctype>
#include <cstring>
#include <string>

#include "kx/implicitBuilder.h"
#include "kx/material.h"
#include "kx/texture.h"
#include "libkx3ds/imerge.h"

namespace studio {
namespace {

constexpr std::size_t texgenDataSize = 32;
// A shorter name counts as no map at all, so "" and "abc" are ignored.
constexpr std::size_t shortestMapName = 4;

struct Colors {
    kit3ds::Color ambient, diffuse, specular;
};

// A texture brings its own colours, which those of the material would tint.
constexpr Colors underTexture{{0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}, {1, 1, 1}};

void strlower(char* s) {
    // std::tolower is undefined for negative values other than EOF, which a plain char above 127
    // can be, hence the cast to unsigned char.
    for (; *s; ++s) *s = static_cast<char>(std::tolower(static_cast<unsigned char>(*s)));
}

bool isMap(const char* name) {
    return std::strlen(name) >= shortestMapName;
}

// Exporters write file names in capitals, whatever the files are called.
std::string fileOf(const char* map) {
    std::string file = isMap(map) ? map : "";
    strlower(file.data());
    return file;
}

// Empty when there is no map, or its image cannot be used.
std::string imageOf(const char* map, const char* opacityMap) {
    if (!isMap(map)) return "";
    const std::string file = fileOf(map);
    // mergeTextures writes the name and a terminator, and the latter falls on the string's own.
    // For "BRICK.RGB" that is 9 characters and "brick.rgb" results. After a refusal the string
    // would still have its full length, so an empty one is returned instead of it.
    std::string merged(file.size(), '\0');
    return mergeTextures(file.c_str(), fileOf(opacityMap).c_str(), merged.data()) == 0 ? merged
                                                                                       : "";
}

void setTexture(const char* name) {
    kxTexture* texture = nullptr;
    if (name && *name) {
        texture = static_cast<kxTexture*>(kxdGetTemplateObject(kxGetTexClassType()));
        kxTexName(texture, name);
    }
    // A null texture is set as well, so that the builder's current state does not keep the one
    // from the material before.
    kxdBldrStateAttr(KxStateAttrTexture, texture);
    kxdBldrStateMode(KxStateTexturing, texture ? KxOn : KxOff);
}

void setMaterial(const Colors& colors, float shininess) {
    const auto rgb = [](const kit3ds::Color& color) { return kxVec3{color.r, color.g, color.b}; };
    auto* const material = static_cast<kxMaterial*>(kxdGetTemplateObject(kxGetMtlClassType()));
    kxMtlColor(material, KxColorAmbient, rgb(colors.ambient));
    kxMtlColor(material, KxColorDiffuse, rgb(colors.diffuse));
    kxMtlColor(material, KxColorSpecular, rgb(colors.specular));
    kxMtlShininess(material, shininess);
    kxMtlColorMode(material, KxMtlFront, KxMtlColorModeOff);
    kxdBldrStateAttr(KxStateAttrMaterial, material);
}

}  // namespace

// Returns the token by which saveMaterialState switches the mode. The two callbacks bracket the
// drawing of geometry that uses it.
int addTexgenState() {
    const int token = kxdAddState("texgen", texgenDataSize);
    kxdStateCallback(token, KxStateBeforeDraw, kxdPreDrawTexgenExt);
    kxdStateCallback(token, KxStateAfterDraw, kxdPostDrawTexgenExt);
    return token;
}

void saveMaterialState(const char* name, const kit3ds::Material& material, int texgenToken) {
    const std::string texture = imageOf(material.textureMap, material.opacityMap);
    // A reflection map has no opacity map to merge, and the empty name passes for none.
    const std::string reflection = imageOf(material.reflectionMap, "");

    const Colors own{material.ambient, material.diffuse, material.specular};
    // One usable image of either kind is enough to replace the material's own colours; the
    // shininess is kept in both cases.
    setMaterial(texture.empty() && reflection.empty() ? own : underTexture, material.shininess);
    kxdBldrStateMode(KxStateLighting, KxOn);
    kxdBldrStateMode(KxStateFaceCulling, KxCullBackFaces);

    // A state has room for one texture, and a reflection map takes it.
    setTexture(isMap(material.reflectionMap) ? reflection.c_str() : texture.c_str());
    // Set for each material, off as well as on, because the builder's state carries over from one
    // call to the next.
    kxdBldrStateMode(texgenToken, reflection.empty() ? KxTexgenExtOff : KxTexgenExtReflection);
    // Saving comes last, since it records the state as it has been set up to this point.
    kxdSaveBldrState(name);
}

}  // namespace studio
