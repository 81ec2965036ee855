// The yardstick: the least that any loader must do with the city. It reads the file, steps over
// every record and writes each face's triangles as floats, with no checks, states or nodes.
//
// usage: barePass FILE [--small-pages]
//
// It asks for huge pages, as the toolkit does; without them its page faults flatter the loader.

#include <sys/mman.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "base/byteOrder.h"

namespace {

namespace op {
constexpr int face = 5;
constexpr int colorPalette = 32;
constexpr int vertexPalette = 67;
constexpr int vertexList = 72;
}  // namespace op

constexpr std::size_t headSize = 4;
constexpr std::size_t lengthOffset = 2;
constexpr std::size_t colorsOffset = 132;
constexpr std::size_t colorIndexOffset = 68;
constexpr std::size_t positionOffset = 8;
constexpr std::size_t normalOffset = 32;

struct Vertex {
    std::array<float, 3> position;
    std::array<float, 3> normal;
    std::array<float, 4> color;
};

void* allocate(std::size_t size, bool onHugePages) {
    void* bytes = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (onHugePages) madvise(bytes, size, MADV_HUGEPAGE);
    return bytes;
}

std::array<float, 4> colorOf(const char* face, const char* colors) {
    const auto index = readBigEndian<std::uint32_t>(face + colorIndexOffset);
    const auto [alpha, blue, green, red] =
        readBigEndian<std::array<std::uint8_t, 4>>(colors + index / 128 * 4);
    const float scale = static_cast<float>(index % 128) / (127 * 255);
    return {red * scale, green * scale, blue * scale, 1};
}

/// Returns the place behind the triangles that it wrote.
Vertex* writeFan(const char* list, const char* end, const char* vertices,
                 const std::array<float, 4>& color, Vertex* out) {
    const auto vertexAt = [&](const char* entry) {
        const char* vertex = vertices + readBigEndian<std::uint32_t>(entry);
        const auto [x, y, z] = readBigEndian<std::array<double, 3>>(vertex + positionOffset);
        return Vertex{{float(x), float(y), float(z)},
                      readBigEndian<std::array<float, 3>>(vertex + normalOffset),
                      color};
    };
    const Vertex first = vertexAt(list);
    Vertex previous = vertexAt(list + 4);
    for (const char* entry = list + 8; entry < end; entry += 4) {
        *out++ = first;
        *out++ = previous;
        *out++ = previous = vertexAt(entry);
    }
    return out;
}

Vertex* writeTriangles(const char* record, const char* end, Vertex* out) {
    const char* colors = nullptr;
    const char* vertices = nullptr;
    std::array<float, 4> color{};
    while (record < end) {
        const char* next = record + readBigEndian<std::uint16_t>(record + lengthOffset);
        switch (readBigEndian<std::uint16_t>(record)) {
            case op::colorPalette: colors = record + colorsOffset; break;
            case op::vertexPalette: vertices = record; break;
            case op::face: color = colorOf(record, colors); break;
            case op::vertexList: out = writeFan(record + headSize, next, vertices, color, out);
        }
        record = next;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    FILE* file = argc > 1 ? std::fopen(argv[1], "rb") : nullptr;
    if (!file) return 1;
    const bool onHugePages = argc == 2;
    const std::size_t size = std::filesystem::file_size(argv[1]);
    auto* image = static_cast<char*>(allocate(size, onHugePages));
    if (std::fread(image, 1, size, file) != size) return 1;

    // A city's triangles take less room than its file, and room that is not touched is free.
    auto* const first = static_cast<Vertex*>(allocate(size, onHugePages));
    const Vertex* last = writeTriangles(image, image + size, first);
    std::printf("triangles=%td\n", (last - first) / 3);
}
