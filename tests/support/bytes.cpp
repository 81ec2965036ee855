/*
 * Builds and shortens record bytes in memory, and moves whole files between disk and strings.
 */
#include "support/bytes.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace support {

BigEndianBytes record(int opcode, std::size_t length) {
    BigEndianBytes bytes(length);
    bytes.put<std::int16_t>(0, static_cast<std::int16_t>(opcode));
    bytes.put<std::uint16_t>(2, static_cast<std::uint16_t>(length));
    return bytes;
}

BigEndianBytes cut(const BigEndianBytes& record, std::size_t length) {
    BigEndianBytes bytes;
    bytes.addBytes(std::string_view(record.str()).substr(0, length));
    // Writing the length can grow the bytes again: a cut to 2 still gives 4 bytes.
    return bytes.put<std::uint16_t>(2, static_cast<std::uint16_t>(length));
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    // The flush forces buffered bytes out, so that a failed write shows here and not unseen in the
    // destructor.
    if (!(file << bytes).flush()) throw std::runtime_error("cannot write " + path.string());
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream bytes;
    // An empty file sets the fail bit of `bytes` here, and `str()` still returns an empty string.
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace support
