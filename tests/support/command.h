// Running a program as a user would.
#pragma once

#include <string>

namespace support {

struct Outcome {
    int status;  ///< as a shell gives it
    std::string output;
    std::string errors;
};

Outcome runCommand(const std::string& shellCommand);

/// The kxload of this build.
Outcome runKxload(const std::string& arguments);

}  // namespace support
