#include "images/rgb.h"

#include <optional>
#include <string_view>

#include "base/byteOrder.h"
#include "files/wholeFile.h"

namespace kx {
namespace {

namespace head {
constexpr std::size_t magic = 0;
constexpr std::size_t storage = 2;
constexpr std::size_t sampleSize = 3;
constexpr std::size_t dimensions = 4;
constexpr std::size_t width = 6;
constexpr std::size_t height = 8;
constexpr std::size_t planes = 10;
constexpr std::size_t size = 512;
}  // namespace head

constexpr int magicNumber = 474;
enum Storage { verbatim = 0, runLength = 1 };

// A run-length row is a series of packets, each led by a sample that holds these two.
constexpr int packetCount = 0x7f;
constexpr int packetIsLiteral = 0x80;

// Runs alone expand 64 times. Equal rows may also share their bytes, which has no limit of its own;
// this one admits an image of one colour that is 4,096 texels wide.
constexpr std::size_t greatestExpansion = 512;

struct Layout {
    ImageShape shape;
    Storage storage;
    std::size_t sampleSize;

    /// The file keeps each plane's rows apart.
    std::size_t numRows() const { return std::size_t(shape.height) * shape.components; }
    std::size_t verbatimRowSize() const { return shape.width * sampleSize; }
};

std::optional<Layout> readHead(std::string_view file) {
    if (file.size() < head::size) return std::nullopt;
    const auto word = [&](std::size_t offset) {
        return int{readBigEndian<std::uint16_t>(&file[offset])};
    };
    const int storage = file[head::storage];
    const int sampleSize = file[head::sampleSize];
    const int dimensions = word(head::dimensions);
    const ImageShape shape{.components = dimensions < 3 ? 1 : word(head::planes),
                           .width = word(head::width),
                           .height = dimensions < 2 ? 1 : word(head::height),
                           .depth = 1};
    const bool isKnown = word(head::magic) == magicNumber &&
                         (storage == verbatim || storage == runLength) &&
                         (sampleSize == 1 || sampleSize == 2) && dimensions >= 1 && dimensions <= 3;
    const bool hasTexels =
        shape.width > 0 && shape.height > 0 && shape.components >= 1 && shape.components <= 4;
    if (!isKnown || !hasTexels) return std::nullopt;
    return Layout{shape, Storage(storage), std::size_t(sampleSize)};
}

/// Whether the file is large enough for what its head promises.
bool isPlausible(const Layout& layout, std::size_t fileSize) {
    const std::size_t body = fileSize - head::size;
    if (layout.storage == verbatim) return layout.numRows() * layout.verbatimRowSize() <= body;
    const std::size_t rowTables = 2 * sizeof(std::uint32_t) * layout.numRows();
    return rowTables <= body &&
           layout.numRows() * layout.shape.width <= greatestExpansion * fileSize;
}

/// Empty if the row does not lie within the file.
std::string_view rowBytes(std::string_view file, const Layout& layout, std::size_t row) {
    if (layout.storage == verbatim) {
        return file.substr(head::size + row * layout.verbatimRowSize(), layout.verbatimRowSize());
    }
    const auto entry = [&](std::size_t index) {
        return readBigEndian<std::uint32_t>(&file[head::size + index * sizeof(std::uint32_t)]);
    };
    const std::size_t start = entry(row);
    const std::size_t length = entry(layout.numRows() + row);
    return start <= file.size() && length <= file.size() - start ? file.substr(start, length) : "";
}

/// Writes one plane of one row, starting at `out`. False if the bytes give too few or too many
/// samples.
bool decodeRow(std::string_view bytes, const Layout& layout, std::uint8_t* out) {
    const std::size_t size = layout.sampleSize;
    const std::size_t width = layout.shape.width;
    std::size_t written = 0;
    while (written < width) {
        std::size_t count = width;
        bool isLiteral = true;
        if (layout.storage == runLength) {
            if (bytes.size() < size) return false;
            count = bytes[size - 1] & packetCount;
            isLiteral = bytes[size - 1] & packetIsLiteral;
            bytes.remove_prefix(size);
        }
        const std::size_t needed = isLiteral ? count * size : size;
        if (count == 0 || count > width - written || needed > bytes.size()) return false;
        for (std::size_t i = 0; i < count; ++i) {
            out[(written + i) * layout.shape.components] = bytes[isLiteral ? i * size : 0];
        }
        written += count;
        bytes.remove_prefix(needed);
    }
    return true;
}

Image decode(std::string_view file, void* arena) {
    const auto layout = readHead(file);
    if (!layout || !isPlausible(*layout, file.size())) return {};

    const ImageShape& shape = layout->shape;
    Owned<std::uint8_t[]> texels(
        static_cast<std::uint8_t*>(kxCalloc(shape.height, shape.rowBytes(), arena)));
    if (!texels) return {};
    for (std::size_t row = 0; row < layout->numRows(); ++row) {
        const std::size_t plane = row / shape.height;
        const std::size_t y = row % shape.height;
        if (!decodeRow(rowBytes(file, *layout, row), *layout,
                       &texels[y * shape.rowBytes() + plane]))
            return {};
    }
    return {std::move(texels), shape};
}

}  // namespace

Image readRgb(const char* name, void* arena) {
    // A model may name any file of any size as its texture, so the head is looked at first.
    const auto start = readFileStart(name, head::size);
    const auto file = start && readHead(*start) ? readWholeFile(name) : std::nullopt;
    return file ? decode(*file, arena) : Image{};
}

}  // namespace kx
