/*
 * Posts the fatal notices, and turns a failed check into the exception that `attempt` catches.
 */
#include "libkxspherepatch3/fatalError.h"

#include "kx/notify.h"

namespace spherepatch {

void Check::fail(const char* expression, int line) const {
    kxNotify(KxNotifyFatal, KxNotifyInternal, "Assertion failed: %s in %s at line %d", expression,
             module_, line);
    // `fail` is `[[noreturn]]`, so it must throw even if the notice returns.
    throw FatalError{};
}

void reportNoMemory() {
    kxNotify(KxNotifyFatal, KxNotifyResource, "kxSpherePatch: out of memory");
}

}  // namespace spherepatch
