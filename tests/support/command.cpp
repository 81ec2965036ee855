#include "support/command.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/bytes.h"
#include "support/tempDir.h"

namespace support {

Outcome runCommand(const std::string& shellCommand) {
    const TempDir dir;
    const std::string output = dir.path() + "/output";
    const std::string errors = dir.path() + "/errors";
    const int result =
        std::system(("(" + shellCommand + ") >'" + output + "' 2>'" + errors + "'").c_str());
    return {WIFEXITED(result) ? WEXITSTATUS(result) : 128 + WTERMSIG(result), readFile(output),
            readFile(errors)};
}

Outcome runKxload(const std::string& arguments) {
    return runCommand("'" KXLOAD "' " + arguments);
}

}  // namespace support
