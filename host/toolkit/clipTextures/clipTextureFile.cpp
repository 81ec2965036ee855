/*
 * Turns a short text file of `virtualSize` and `clipSize` lines into a kxClipTexture. The whole
 * file is read into a Sizes before the texture is made, so a file that is refused gives a warning
 * and null, not a texture that is half set.
 */
#include <bit>
#include <optional>
#include <sstream>
#include <string>

#include "files/wholeFile.h"
#include "kx/clipTexture.h"
#include "kx/notify.h"

namespace {

struct Sizes {
    int s = 0;
    int t = 0;
    int clip = 0;
};

bool atEnd(std::istream& words) {
    return words.eof() || (words >> std::ws).eof();
}

bool readSize(std::istream& words, int& size) {
    // The sign must be tested too: the lowest int, cast to unsigned, has a single bit set and
    // would pass the last test.
    return words >> size && size > 0 && std::has_single_bit(static_cast<unsigned>(size));
}

// True also for a line that is blank or only a comment. A key that comes again replaces the
// earlier value.
bool readLine(const std::string& line, Sizes& sizes) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string key;
    if (!(words >> key)) return true;
    if (key == "clipSize") return readSize(words, sizes.clip) && atEnd(words);
    if (key != "virtualSize" || !readSize(words, sizes.s)) return false;
    // One number means a square: `virtualSize 4096` gives 4096 by 4096, and `virtualSize 4096
    // 2048` sets t apart.
    sizes.t = sizes.s;
    return atEnd(words) || (readSize(words, sizes.t) && atEnd(words));
}

std::nullopt_t refuse(const char* path, const std::string& reason) {
    kxNotify(KxNotifyWarning, KxNotifyResource, "kxdLoadClipTexture: %s: %s", path, reason.c_str());
    return std::nullopt;
}

std::optional<Sizes> readSizes(const char* path) {
    const auto text = kx::readWholeFile(path);
    if (!text) return refuse(path, "cannot be read");
    std::istringstream file(*text);
    Sizes sizes;
    std::string line;
    for (std::size_t number = 1; std::getline(file, line); ++number) {
        if (readLine(line, sizes)) continue;
        return refuse(path, "line " + std::to_string(number) +
                                " is not virtualSize or clipSize with a power of two");
    }
    // Zero can only mean that the line never came, since readLine refuses a size of zero.
    if (!sizes.s || !sizes.clip) return refuse(path, "needs a virtualSize and a clipSize");
    return sizes;
}

}  // namespace

kxClipTexture* kxdLoadClipTexture(const char* path) {
    const auto sizes = readSizes(path);
    auto* texture = sizes ? new kxClipTexture : nullptr;
    if (!texture) return nullptr;
    texture->setName(path);
    texture->setVirtualSize(sizes->s, sizes->t, 1);
    texture->setClipSize(sizes->clip);
    return texture;
}
