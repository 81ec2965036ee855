// An input is a .3ds file. Most mutations change one chunk and keep the lengths around it right.

#include <cassert>
#include <random>

#include "fuzz/target.h"
#include "kx/file.h"
#include "support/bytes.h"
#include "support/rgbImage.h"
#include "support/scene.h"
#include "support/studioFile.h"
#include "support/tempDir.h"

namespace {

using namespace support;

// A 16-bit id and then a 32-bit length, which counts these six bytes too.
constexpr std::size_t headSize = 6;
constexpr std::size_t lengthOffset = 2;

struct Folder : TempDir {
    Folder() {
        write("wood.rgb", RgbImage::filled(2, 2, {200, 100, 0}).verbatim());
        write("sky.rgba", RgbImage::filled(3, 1, {0, 0, 255, 128}).runLength());
        kxFilePath(path().c_str());
    }
};

/// None unless the bytes are whole chunks from first to last.
std::vector<std::string_view> splitIntoChunks(std::string_view bytes) {
    std::vector<std::string_view> chunks;
    while (bytes.size() >= headSize) {
        const auto length = readLittleEndian<std::uint32_t>(bytes.data() + lengthOffset);
        if (length < headSize || length > bytes.size()) break;
        chunks.push_back(bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
    // It is all or nothing: if 10 bytes start with a chunk of 6, the 4 left over make the result
    // empty. childrenIn() needs this to tell fields from chunks.
    if (!bytes.empty()) chunks.clear();
    return chunks;
}

/// A chunk's own fields end where whole chunks first fill the rest of it.
std::vector<std::string_view> childrenIn(std::string_view contents) {
    // Fields differ in length from kind to kind, so each offset is tried in turn. Behind a 3-byte
    // name, the chunks are found at the fourth try unless earlier bytes happen to fit.
    for (; !contents.empty(); contents.remove_prefix(1)) {
        if (auto children = splitIntoChunks(contents); !children.empty()) return children;
    }
    return {};
}

std::string mutatedBytes(std::string_view bytes) {
    constexpr std::size_t roomToGrow = 64;
    std::string result(bytes);
    result.resize(bytes.size() + roomToGrow);
    // Taken after the string has grown, since growing may move its bytes. The second resize only
    // cuts it to the mutated size.
    auto* const data = reinterpret_cast<std::uint8_t*>(result.data());
    result.resize(LLVMFuzzerMutate(data, bytes.size(), result.size()));
    return result;
}

/// Changes the bytes at this depth, or drops, repeats or goes down into one of their chunks.
std::string mutatedContents(std::string_view contents, std::minstd_rand& random) {
    const auto children = childrenIn(contents);
    // Contents without chunks end the descent. One time in 8 it stops earlier, and then the heads
    // of the chunks inside can be changed as well.
    if (children.empty() || random() % 8 == 0) return mutatedBytes(contents);

    const std::string_view child = children[random() % children.size()];
    std::string replacement;
    switch (random() % 16) {
        case 0: break;
        case 1: replacement.append(child).append(child); break;
        default:
            // The head is built anew around the changed contents, on each level on the way back
            // up. If a chunk deep down grows by 5 bytes, every chunk around it gets a length that
            // is 5 higher. A child is at least 6 bytes shorter than what holds it, so the
            // recursion ends.
            replacement = studioChunk(readLittleEndian<std::uint16_t>(child.data()),
                                      mutatedContents(child.substr(headSize), random));
    }
    // The child is a view into `contents`, so the difference of the pointers is its offset there.
    return std::string(contents).replace(child.data() - contents.data(), child.size(), replacement);
}

/// With the kinds of colour and percentage that StudioFile does not write.
std::string floatMaterial(std::string_view name) {
    const std::string half = LittleEndianBytes().add<float>(0.5f).str();
    const std::string grey = half + half + half;
    // Two more colour chunks, one of three bytes and one of three floats, stand before the 0x0010
    // chunk in the same parent, so a reader meets several in a row.
    const std::string twins = studioChunk(0x0012, "abc") + studioChunk(0x0013, grey);
    return studioChunk(0xafff, studioChunk(0xa000, studioName(name)) +
                                   studioChunk(0xa020, twins + studioChunk(0x0010, grey)) +
                                   studioChunk(0xa040, studioChunk(0x0031, half)));
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* bytes, std::size_t size,
                                               std::size_t maxSize, unsigned seed) {
    std::minstd_rand random(seed);
    auto* const file = reinterpret_cast<char*>(bytes);
    // The file as a whole has no head of its own here, so it is treated as the contents of a
    // chunk. The result is a separate string and can be copied over the input, cut at maxSize if
    // it has grown too long.
    return mutatedContents({file, size}, random).copy(file, maxSize);
}

std::vector<std::string> fuzz::seeds() {
    const StudioMesh square{.name = "square",
                            .vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                            .textureVertices = {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                            .faces = {{0, 1, 2}, {0, 2, 3}},
                            .groups = {{"wood", {0}}, {"chrome", {1}}}};
    // The second seed also asks for what is not there: neither holes.rgb nor a.jpg is in the
    // folder, and no material is called "undefined". Two of its meshes share a name.
    return {
        StudioFile().raw(floatMaterial("grey")).mesh(studioTriangle("one", "grey")).str(),
        StudioFile()
            .material({.name = "wood", .textureMap = "WOOD.RGB", .opacityMap = "holes.rgb"})
            .material({.name = "chrome", .textureMap = "a.jpg", .reflectionMap = "sky.rgba"})
            .mesh(square)
            .mesh(studioTriangle("square", "undefined"))
            .str(),
    };
}

void fuzz::run(std::string_view input) {
    static const Folder folder;
    const auto scene = Scene::load(folder.write("a.3ds", input));
    // Most mutated files may well be refused, and here that needs no reason.
    if (!scene) return;
    const std::size_t triangles = scene.triangles().size();
    // A scene must not be empty, nor have more triangles than one for every two bytes of input. A
    // file of 100 bytes may give 50 at most, so a count that the bytes do not back up is noticed.
    assert(triangles > 0 && triangles <= input.size() / sizeof(std::uint16_t));
    Viewer(scene.root()).runFrames(1);
}
