/*
 * Loads a texture's image, gives it its detail and attributes, and returns it with one reference.
 * The extension decides between a clip texture and a plain one. Plain textures go through
 * `loadImage`, which shares one image among the names of a file by way of `current.textureOfFile`,
 * and are then made grey if the settings ask for it.
 */
#include "libkxflt/geom/textureFiles.h"

#include "kx/clipTexture.h"
#include "kx/notify.h"
#include "libkxflt/common/budget.h"
#include "libkxflt/common/settings.h"
#include "libkxflt/geom/currentPalette.h"
#include "libkxflt/geom/textureAttributes.h"

namespace flt {
namespace {

// Looks at the last dot, and only at the start of what follows: `sky.ct` and `sky.ctx` match,
// `sky.ct.rgb` does not.
bool namesClipTexture(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    return dot != std::string_view::npos && path.substr(dot).starts_with(".ct");
}

void reportUnloadable(const char* path) {
    kxNotify(KxNotifyNotice, KxNotifyResource, "  could not load texture file %s", path);
}

void reportMissingAttributes(const char* path) {
    kxNotify(KxNotifyNotice, KxNotifyResource, "  could not load attribute file for texture %s",
             path);
}

/// In whole numbers, so that a grey stays exactly as it is.
std::uint8_t luminance(const std::uint8_t rgb[3]) {
    return static_cast<std::uint8_t>((30 * rgb[0] + 59 * rgb[1] + 11 * rgb[2]) / 100);
}

void convertToMonochrome(kxTexture* texture, void* arena) {
    kx::ImageShape colorShape;
    std::uint8_t* colorImage = kxGetTexImage(texture, &colorShape);
    // An image with 1 or 2 components is grey already. This also covers a further name for a
    // converted file: it gets the grey image and leaves here, so the image it shares is not
    // deleted.
    if (colorShape.components < 3 || colorShape.depth != 1) return;

    kx::ImageShape greyShape = colorShape;
    // RGB goes from 3 to 1 and RGBA from 4 to 2, which keeps the alpha.
    greyShape.components -= 2;
    auto* greyImage =
        static_cast<std::uint8_t*>(kxCalloc(greyShape.height, greyShape.rowBytes(), arena));
    if (!greyImage) return;

    for (int row = 0; row < colorShape.height; ++row) {
        const std::uint8_t* color = colorImage + row * colorShape.rowBytes();
        std::uint8_t* grey = greyImage + row * greyShape.rowBytes();
        for (int column = 0; column < colorShape.width; ++column, color += colorShape.components) {
            *grey++ = luminance(color);
            if (colorShape.components == 4) *grey++ = color[3];
        }
    }
    // The texture has to let go of the colour image before that is deleted below.
    kxTexImage(texture, greyImage, greyShape);
    kxNotify(KxNotifyDebug, KxNotifyMore, "    converted texture to monochrome.");
    if (kxDelete(colorImage) <= 0) {
        kxNotify(KxNotifyWarning, KxNotifyResource, "    failed to delete color image!");
    }
}

/// One file can go by any number of names, each of which is a texture. They share one image.
bool loadImage(kxTexture* texture, const char* path) {
    const std::optional<FileId> file = identify(path);
    const kxTexture* first = texture;
    // Either this texture becomes the first for the file or an earlier one is found. A file that
    // cannot be identified is loaded on its own.
    if (file) first = current.textureOfFile.try_emplace(*file, texture).first->second.get();
    if (first == texture) {
        if (!kxLoadTexFile(texture, path)) return false;
        expansion.excuseMemory(kxMemory::getSize(kxGetTexImage(texture, nullptr)));
        return true;
    }

    kx::ImageShape shape;
    std::uint8_t* image = kxGetTexImage(first, &shape);
    kxTexName(texture, path);
    kxTexImage(texture, image, shape);
    // The first texture stays in the map even if its load failed, so another name for that file
    // ends here with null and no second attempt.
    return image != nullptr;
}

kxTexture* NewKxTexture(const char* path, const char* attributes, kxTexture* detail, void* arena) {
    kxTexture* texture = kxNewTex(arena);
    kxRef(texture);
    if (loadImage(texture, path)) {
        kxNotify(KxNotifyDebug, KxNotifyResource, "  loaded texture file %s", path);
        if (settings.doMonochrome) convertToMonochrome(texture, arena);
    } else {
        reportUnloadable(path);
    }
    // `applyAttributes` stored the level in `detail` when that was made, if its attributes marked
    // it as a detail texture.
    if (detail) kxTexDetail(texture, kxGetTexDetail(detail), detail);
    attributes ? applyAttributes(texture, attributes) : reportMissingAttributes(path);
    return texture;
}

kxTexture* NewKxClipTexture(const char* path, const char* attributes, const kxTexture* detail) {
    kxClipTexture* texture = kxdLoadClipTexture(path);
    if (!texture) {
        reportUnloadable(path);
        return nullptr;
    }
    kxNotify(KxNotifyDebug, KxNotifyResource, "  loaded clip texture file %s", path);
    kxRef(texture);
    kxTexName(texture, path);
    if (detail) {
        kxNotify(KxNotifyNotice, KxNotifyCheck,
                 "  attempted detail texture on clip texture, ignored");
        kxNotify(KxNotifyNotice, KxNotifyMore, "    clip texture : %s", path);
        kxNotify(KxNotifyNotice, KxNotifyMore, "    ignore detail: %s", kxGetTexName(detail));
    }
    if (!attributes) reportMissingAttributes(path);
    return texture;
}

}  // namespace

kxTexture* NewTexture(const char* path, const char* attributes, kxTexture* detail, void* arena) {
    return namesClipTexture(path) ? NewKxClipTexture(path, attributes, detail)
                                  : NewKxTexture(path, attributes, detail, arena);
}

}  // namespace flt
