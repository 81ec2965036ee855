// An .rgb image with its attribute file, as the texture and the detail texture of .flt faces. An
// input is a byte of choices, the start of the attribute file, and the image.

#include <cassert>
#include <numeric>
#include <random>

#include "fuzz/target.h"
#include "kx/texture.h"
#include "libkxflt/fltLoading.h"
#include "libkxflt/geom/sharedPalette.h"
#include "support/rgbImage.h"

namespace {

using namespace support;

namespace choice {
constexpr char monochrome = 1;
constexpr char debugNotices = 2;
constexpr char shortAttributes = 4;
}  // namespace choice

constexpr std::size_t attributesStart = 1;
constexpr std::size_t attributesSize = 356;  // as far as the last field that is read
constexpr std::size_t imageStart = attributesStart + attributesSize;
constexpr std::size_t imageFieldsSize = 12;
constexpr std::size_t texelsStart = imageStart + 512;

/// The image goes by two names, which the faces pair in each way.
FltFile model() {
    const std::vector<FltVertex> corners{{.position = {0, 0, 0}, .uv = {{0, 0}}},
                                         {.position = {1, 0, 0}, .uv = {{1, 0}}},
                                         {.position = {0, 1, 0}, .uv = {{0, 1}}}};
    FltFile file = FltFile().texture(0, "a.rgb").texture(1, "b.rgb");
    for (const int texture : {0, 1}) {
        for (const int detail : {1, 0, -1}) {
            file.face(corners, {.texture = texture, .detail = detail});
        }
    }
    return file;
}

/// What the drawing would take for granted.
void checkImage(const kxTexture* texture, bool monochrome) {
    kx::ImageShape shape;
    const std::uint8_t* texels = texture->getImage(&shape);
    if (!texels) return;
    assert(shape.components >= 1 && shape.components <= (monochrome ? 2 : 4));
    assert(kxMemory::getSize(texels) == shape.rowBytes() * shape.height);
}

}  // namespace

/// Most of an input is padding, so most mutations go to one of the pieces that are read.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* bytes, std::size_t size,
                                               std::size_t room, unsigned seed) {
    std::minstd_rand random(seed);
    const auto mutateInPlace = [&](std::size_t start, std::size_t length) {
        LLVMFuzzerMutate(bytes + start, length, length);
        return size;
    };
    if (size <= texelsStart) return LLVMFuzzerMutate(bytes, size, room);
    switch (random() % 8) {
        case 0: return LLVMFuzzerMutate(bytes, size, room);
        case 1: return mutateInPlace(0, attributesStart);
        case 2:
        case 3: return mutateInPlace(attributesStart + random() % (attributesSize / 4) * 4, 4);
        case 4: return mutateInPlace(imageStart, imageFieldsSize);
        default:
            return texelsStart +
                   LLVMFuzzerMutate(bytes + texelsStart, size - texelsStart, room - texelsStart);
    }
}

std::vector<std::string> fuzz::seeds() {
    BigEndianBytes detailed = FltTextureAttributes{.magFilter = 5, .environment = 1}.bytes();
    detailed.put<std::int32_t>(172, 1).put<std::array<float, 8>>(176, {0, 1, 2, 3, 4, 5, 0, 7});
    detailed.put<std::int32_t>(340, 1).put<std::int32_t>(352, 256);

    std::vector<std::string> inputs;
    for (const int planes : {1, 2, 3, 4}) {
        RgbImage image{5, 2, planes, std::vector<std::uint8_t>(10 * planes)};
        std::iota(image.texels.begin(), image.texels.begin() + 7 * planes, 100);
        const std::string head = choice::monochrome + detailed.str().substr(0, attributesSize);
        inputs.push_back(head + image.runLength());
        inputs.push_back(std::string(imageStart, '\0') + image.verbatim());
    }
    return inputs;
}

void fuzz::run(std::string_view input) {
    static const Database database;
    [[maybe_unused]] static const std::string modelPath = database.add("main.flt", model());
    if (input.size() < imageStart) return;

    const char choices = input[0];
    const std::size_t length = choices & choice::shortAttributes ? 34 : attributesSize;
    for (const std::string name : {"a.rgb", "b.rgb"}) {
        database.add(name, input.substr(imageStart));
        database.add(name + ".attr", input.substr(attributesStart, length));
    }
    const Notices notices(choices & choice::debugNotices ? KxNotifyDebug : KxNotifyFatal);
    const ScopedMode monochrome(flt::mode::monochrome, choices & choice::monochrome);
    const Scene scene = database.load("main.flt");
    fltFreeSharedPalette(fltGetCurSharedPalette());

    assert(scene);
    for (const kxGeoSet* geoSet : scene.geoSets()) {
        checkImage(kx::cast<kxTexture>(geoSet->getGState()->getAttr(KxStateAttrTexture)),
                   choices & choice::monochrome);
    }
}
