// The command line.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "kx/notify.h"
#include "kx/vector.h"

namespace kxload {

extern const char usage[];

struct Options {
    struct Mode {
        int number;
        int value;
    };

    std::vector<Mode> modes;
    int notifyLevel = KxNotifyNotice;
    std::string path;  ///< each folder behind a colon
    int frames = 0;
    kxVec3 eye{0, -10, 0};
    bool summaryOnly = false;
    bool help = false;
    std::vector<std::string> files;
};

struct UsageError : std::runtime_error {
    using runtime_error::runtime_error;
};

/// Takes the arguments behind the program's name. Throws UsageError.
Options parseOptions(std::span<char* const> arguments);

}  // namespace kxload
