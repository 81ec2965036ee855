/*
 * Runs shell commands with their output caught in files of a temporary folder; the kxload variants
 * differ just in what they put in front of the program.
 */
#include "support/command.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/bytes.h"
#include "support/tempDir.h"

namespace support {

Outcome runCommand(const std::string& shellCommand) {
    const TempDir dir;
    const std::string output = dir.path() + "/output";
    const std::string errors = dir.path() + "/errors";
    // The parentheses make the redirections cover the whole command line, such as both sides of
    // the `&&` behind `ulimit`.
    const int result =
        std::system(("(" + shellCommand + ") >'" + output + "' 2>'" + errors + "'").c_str());
    // Death by signal 9 gives 137. Both files are read before `dir` is destroyed.
    return {WIFEXITED(result) ? WEXITSTATUS(result) : 128 + WTERMSIG(result), readFile(output),
            readFile(errors)};
}

Outcome runKxload(const std::string& arguments) {
    return runCommand("'" KXLOAD "' " + arguments);
}

Outcome runKxloadUnprivileged(const std::string& arguments) {
    const std::string asNobody =
        geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    return runCommand(asNobody + "'" KXLOAD "' " + arguments);
}

Outcome runKxloadWithDescriptors(int descriptors, const std::string& arguments) {
    return runCommand("ulimit -n " + std::to_string(descriptors) + " && '" KXLOAD "' " + arguments);
}

}  // namespace support
