// Exceptions on setjmp and longjmp. A raise runs no destructors: between a scope and a raise no
// frame may hold an object that has one, and whoever owns memory there frees it in a scope of its
// own:
//
//     IntArray pending = IntArray::empty(memmgr);
//     wv::finally([&] { walk(tin, pending); }, [&] { pending.purge(); });
//
// The setjmp of these scopes has a frame to itself, so the caller's variables need no `volatile`.
#pragma once

#include <csetjmp>
#include <cstdlib>
#include <type_traits>

#include "base/export.h"

/// The handler of the innermost open scope.
KX_API std::jmp_buf _wvexcp_jmpbuf;
/// The exception being handled. The description is not owned, and may be null.
KX_API int _wvexcp_code;
KX_API const char* _wvexcp_desc;
/// A raise clears this, and the handler that accepts the exception sets it.
KX_API int _wvexcp_caught;

/// For scopes written by hand: push before the setjmp, and pop after a body that did not raise. A
/// raise pops the scope that it unwinds into.
KX_API void WVEXCP_PushStack();
KX_API void WVEXCP_PopStack();

/// Unwinds to the innermost scope. With none open it reports on standard error and exits with
/// `code`, or returns if that is 0. Throw starts the trail of that report, and ReThrow adds to it.
KX_API void WVEXCP_Throw(int code, const char* desc, const char* file, int line);
KX_API void WVEXCP_ReThrow(int code, const char* desc, const char* file, int line);

/// Calls `body` in a scope that accepts every exception. Gives its code (1 for one raised with 0),
/// or 0 when the body returned.
KX_API int WVEXCP_Attempt(void (*body)(void* context), void* context);

namespace wv {

/// As a default argument, the place of the call.
struct SourcePlace {
    explicit SourcePlace(const char* inFile = __builtin_FILE(), int atLine = __builtin_LINE())
        : file(inFile), line(atLine) {}

    const char* file;
    int line;
};

/// `code` is not 0, and `desc` outlives the frames that are left.
[[noreturn]] inline void raise(int code, const char* desc, SourcePlace place = SourcePlace()) {
    WVEXCP_Throw(code, desc, place.file, place.line);
    std::abort();
}

/// Runs `body`, and gives the code of the exception that ended it, or 0. `_wvexcp_desc` describes
/// that exception.
template <class Body>
[[nodiscard]] int attempt(Body body) {
    static_assert(std::is_trivially_destructible_v<Body>);
    return WVEXCP_Attempt([](void* context) { (*static_cast<Body*>(context))(); }, &body);
}

/// Gives the result of `body`. If that raises, runs `cleanUp` and passes the exception on.
template <class Body, class CleanUp>
auto onRaise(Body body, CleanUp cleanUp, SourcePlace place = SourcePlace()) {
    using Result = decltype(body());
    if constexpr (std::is_void_v<Result>) {
        const int code = attempt(body);
        if (code == 0) return;
        const char* desc = _wvexcp_desc;  // the clean-up may have scopes of its own
        cleanUp();
        WVEXCP_ReThrow(code, desc, place.file, place.line);
    } else {
        static_assert(std::is_trivially_destructible_v<Result>);
        Result result{};
        onRaise([&] { result = body(); }, cleanUp, place);
        return result;
    }
}

/// Gives the result of `body`, and runs `cleanUp` whether that returns or raises.
template <class Body, class CleanUp>
auto finally(Body body, CleanUp cleanUp, SourcePlace place = SourcePlace()) {
    if constexpr (std::is_void_v<decltype(body())>) {
        onRaise(body, cleanUp, place);
        cleanUp();
    } else {
        const auto result = onRaise(body, cleanUp, place);
        cleanUp();
        return result;
    }
}

}  // namespace wv
