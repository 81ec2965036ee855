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

/// The same, but run by a user whom a file's mode can keep out: the user nobody, where the tests
/// run as the superuser. What it reads must be open to all.
Outcome runKxloadUnprivileged(const std::string& arguments);

/// The same, but in a process that may have at most `descriptors` files open.
Outcome runKxloadWithDescriptors(int descriptors, const std::string& arguments);

}  // namespace support
