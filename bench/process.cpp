/*
 * Spawns a program with its output sent to /dev/null, waits for it, and returns its elapsed time
 * and peak memory, or nothing if it did not start or did not exit with 0.
 */
#include "process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace bench {

std::optional<Cost> runProcess(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);

    const auto start = std::chrono::steady_clock::now();
    pid_t child;
    int status;
    rusage usage;
    // wait4 gives the usage of this child alone, not the largest among all children so far.
    const bool ended = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                       wait4(child, &status, 0, &usage) == child;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    posix_spawn_file_actions_destroy(&actions);

    if (!ended || status != 0) return std::nullopt;
    // Linux gives ru_maxrss in units of 1,024 bytes.
    return Cost{elapsed.count(), 1024.0 * usage.ru_maxrss};
}

}  // namespace bench
