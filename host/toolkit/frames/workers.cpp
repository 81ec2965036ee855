// The cull and draw processes. Each waits on a socket for the clock of a frame, runs its traversal,
// and answers with the same clock. It ends when the socket closes, as it does when the application
// ends in any way.

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "frames/stages.h"
#include "kx/notify.h"

namespace kx {
namespace {

struct Worker {
    kxPipe* pipe;
    KxTraversal stage;
    pid_t process;
    int socket;
};

// Never destroyed, for the same reason as the pipes.
std::vector<Worker>& workers() {
    static auto& all = *new std::vector<Worker>;
    return all;
}

template <class Call>
auto despiteSignals(Call call) {
    auto result = call();
    while (result < 0 && errno == EINTR) result = call();
    return result;
}

bool sendClock(int socket, const Clock& clock) {
    return despiteSignals([&] { return send(socket, &clock, sizeof clock, MSG_NOSIGNAL); }) ==
           sizeof clock;
}

bool receiveClock(int socket, Clock& clock) {
    return despiteSignals([&] { return recv(socket, &clock, sizeof clock, 0); }) == sizeof clock;
}

// An exception must end the process here: the frames above are a copy of the application's.
[[noreturn]] void serve(kxPipe& pipe, KxTraversal stage, int socket) noexcept {
    // Held open here, the application's other sockets would never be seen to close.
    for (const Worker& other : std::exchange(workers(), {})) close(other.socket);
    while (receiveClock(socket, frames().clock)) {
        traverse(pipe, stage);
        std::fflush(nullptr);
        sendClock(socket, frames().clock);
    }
    _exit(0);
}

bool spawn(kxPipe& pipe, KxTraversal stage) {
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) return false;
    std::fflush(nullptr);  // or the child would write what is buffered a second time
    const pid_t process = fork();
    if (process == 0) {
        close(sockets[0]);
        serve(pipe, stage, sockets[1]);
    }
    close(sockets[1]);
    if (process < 0) {
        close(sockets[0]);
        return false;
    }
    workers().push_back({&pipe, stage, process, sockets[0]});
    return true;
}

void spawnMissing(KxTraversal stage) {
    for (kxPipe* pipe : frames().pipes) {
        const auto servesPipe = [&](const Worker& w) { return w.pipe == pipe && w.stage == stage; };
        if (std::none_of(workers().begin(), workers().end(), servesPipe) && !spawn(*pipe, stage)) {
            kxNotify(KxNotifyWarning, KxNotifySystem, "kxFrame: cannot fork: %s",
                     std::strerror(errno));
        }
    }
}

}  // namespace

void traverseInWorkers(KxTraversal which) {
    spawnMissing(which);
    for (const Worker& worker : workers()) {
        if (worker.stage == which) sendClock(worker.socket, frames().clock);
    }
    bool allAnswered = true;
    for (const Worker& worker : workers()) {
        Clock answer;
        if (worker.stage != which || receiveClock(worker.socket, answer)) continue;
        kxNotify(KxNotifyWarning, KxNotifySystem, "kxFrame: process %d has died", worker.process);
        allAnswered = false;
    }
    if (!allAnswered) retireWorkers();
}

void retireWorkers() {
    for (const Worker& worker : std::exchange(workers(), {})) {
        shutdown(worker.socket, SHUT_RDWR);
        close(worker.socket);
        despiteSignals([&] { return waitpid(worker.process, nullptr, 0); });
    }
}

}  // namespace kx
