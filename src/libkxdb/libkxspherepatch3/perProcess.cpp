/*
 * Numbers the processes from one atomic counter in shared memory. The pointer to it must be set
 * before the fork, to be inherited, while each process draws its number after the fork, or
 * children would inherit their parent's.
 */
#include "libkxspherepatch3/perProcess.h"

#include <atomic>

#include "kx/notify.h"

namespace spherepatch {
namespace {

constexpr int notDrawn = -1;

std::atomic<int>* nkxpids = nullptr;
int mykxpid = notDrawn;

static_assert(std::atomic<int>::is_always_lock_free, "a lock would be private to one process");

}  // namespace

void makeProcessCounter() {
    if (nkxpids) return;
    void* block = kxMemory::malloc(sizeof *nkxpids, kxGetSharedArena());
    nkxpids = new (nodeCheck.exists(block, "nkxpids != NULL")) std::atomic<int>(0);
}

int processNumber() {
    if (!nkxpids) {
        kxNotify(KxNotifyFatal, KxNotifyUsage,
                 "kxdLoadFile_spherepatch3: kxdInitConverter_spherepatch3 has not been called\n");
        throw FatalError{};
    }
    if (mykxpid == notDrawn) mykxpid = nkxpids->fetch_add(1);
    // Numbers 0 to 49 fit slots 1 to 50 of an `MP`. A higher number is kept, so that process fails
    // at every call.
    nodeCheck(mykxpid < MAXKXPIDS, "mykxpid < MAXKXPIDS");
    return mykxpid;
}

}  // namespace spherepatch
