#include "kx/texture.h"

#include "images/rgb.h"
#include "memory/classType.h"

KX_DEFINE_CLASS_TYPE(kxTexture, kxObject)

bool kx::TextureSettings::operator==(const TextureSettings& other) const {
    return name == other.name && filters == other.filters && formats == other.formats &&
           repetitions == other.repetitions && splines == other.splines &&
           detailLevel == other.detailLevel && kxCompare(detail.get(), other.detail.get()) == 0;
}

// A detail can have a detail of its own, and so on for longer than the stack would last.
kxTexture::~kxTexture() {
    auto& detail = settings.detail;
    while (detail && detail->getRef() == 1) detail = std::move(detail->settings.detail);
}

int kxTexture::loadFile(const char* path) {
    if (!path) return 0;
    setName(path);
    kx::Image image = kx::readRgb(getName(), getArena());
    // An image from before goes even when this one fails, since it would belie the new name.
    settings.image = image.texels.release();
    settings.shape = settings.image.get() ? image.shape : kx::ImageShape{};
    return settings.image.get() != nullptr;
}

void kxTexture::setImage(std::uint8_t* texels, const kx::ImageShape& shape) {
    settings.image.replace(texels);
    settings.shape = texels ? shape : kx::ImageShape{};
}

std::uint8_t* kxTexture::getImage(kx::ImageShape* shape) const {
    if (shape) *shape = settings.shape;
    return static_cast<std::uint8_t*>(settings.image.get());
}
