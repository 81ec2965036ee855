/*
 * Turns texels into the bytes of an .rgb file, as plain rows or as run-length packets. Both forms
 * begin with the same 512-byte head, apart from its run-length flag, and take their rows from
 * rowsOf; the run-length form puts two tables between the head and the packets.
 */
#include "support/rgbImage.h"

#include "support/bytes.h"

namespace support {
namespace {

BigEndianBytes headOf(const RgbImage& image, bool isRunLength) {
    BigEndianBytes head(512);
    head.put<std::uint16_t>(0, 474).put<std::uint8_t>(2, isRunLength).put<std::uint8_t>(3, 1);
    head.put<std::uint16_t>(4, image.planes > 1 ? 3 : 2).put<std::uint16_t>(6, image.width);
    head.put<std::uint16_t>(8, image.height).put<std::uint16_t>(10, image.planes);
    return head.put<std::int32_t>(16, 255);
}

/// In the order of the file: every row of one plane, then of the next.
std::vector<std::string> rowsOf(const RgbImage& image) {
    std::vector<std::string> rows;
    for (int plane = 0; plane < image.planes; ++plane) {
        for (int y = 0; y < image.height; ++y) {
            std::string& row = rows.emplace_back();
            for (int x = 0; x < image.width; ++x)
                row += image.texels[(y * image.width + x) * image.planes + plane];
        }
    }
    return rows;
}

std::string packed(std::string_view row) {
    std::string packets;
    while (!row.empty()) {
        // A packet's count has seven bits, since the top bit marks bytes to be copied as they are.
        const std::string_view most = row.substr(0, 127);
        const std::size_t run = std::min(most.find_first_not_of(most[0]), most.size());
        // Three equal bytes or more become a run, and anything else is copied up to three at a
        // time. "aaaab" gives 4 'a', 0x81 'b', and the zero that ends the row.
        const std::size_t count = run > 2 ? run : std::min<std::size_t>(most.size(), 3);
        packets += static_cast<char>(run > 2 ? count : 0x80 | count);
        packets += most.substr(0, run > 2 ? 1 : count);
        row.remove_prefix(count);
    }
    return packets + '\0';
}

}  // namespace

RgbImage RgbImage::filled(int width, int height, const std::vector<std::uint8_t>& texel) {
    RgbImage image{width, height, static_cast<int>(texel.size()), {}};
    for (int i = 0; i < width * height; ++i)
        image.texels.insert(image.texels.end(), texel.begin(), texel.end());
    return image;
}

std::string RgbImage::verbatim() const {
    BigEndianBytes file = headOf(*this, false);
    for (const std::string& row : rowsOf(*this)) file.addBytes(row);
    return file.str();
}

std::string RgbImage::runLength() const {
    const auto rows = rowsOf(*this);
    BigEndianBytes file = headOf(*this, true);
    // Room for the starts of all rows, then their lengths. With two rows the starts are at 512 and
    // 516, the lengths at 520 and 524, and the first packets at 528.
    file.addBytes(std::string(8 * rows.size(), '\0'));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string packets = packed(rows[i]);
        // The start is the file's size so far, so it must be taken before the packets are added.
        file.put<std::uint32_t>(512 + 4 * i, file.size());
        file.put<std::uint32_t>(512 + 4 * (rows.size() + i), packets.size());
        file.addBytes(packets);
    }
    return file.str();
}

}  // namespace support
