#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "support/bytes.h"
#include "wvformats/fltstream.h"

/// A stream over a block of exactly the image's size, so that the sanitizer sees any overrun.
class OpenStream {
public:
    explicit OpenStream(std::string_view image)
        : image_(image.begin(), image.end()),
          stream_(FLTSTR_OpenMem(image_.data(), image.size())) {}
    ~OpenStream() { FLTSTR_Close(stream_); }
    OpenStream(const OpenStream&) = delete;
    OpenStream& operator=(const OpenStream&) = delete;

    operator FltStream*() const { return stream_; }

private:
    std::vector<char> image_;
    FltStream* stream_;
};

/// Records of 8 bytes each.
inline std::string records(std::initializer_list<int> opcodes) {
    std::string image;
    for (const int opcode : opcodes) image += support::record(opcode, 8).str();
    return image;
}
