// Checks whose failure abandons the work in hand, a load or one node's frame, and nothing more.
#pragma once

#include <new>

namespace spherepatch {

/// Thrown once the error has been posted. It never leaves the plug-in: see `attempt`.
struct FatalError {};

/// Checks conditions in the name of one module.
class Check {
public:
    explicit constexpr Check(const char* module) : module_(module) {}

    void operator()(bool holds, const char* expression, int line = __builtin_LINE()) const {
        if (!holds) fail(expression, line);
    }

    /// Checks that `pointer` is not null, and hands it on.
    template <class T>
    T* exists(T* pointer, const char* expression, int line = __builtin_LINE()) const {
        if (!pointer) fail(expression, line);
        return pointer;
    }

private:
    [[noreturn]] void fail(const char* expression, int line) const;

    const char* module_;
};

constexpr Check check{"kxspherepatch"};
constexpr Check nodeCheck{"clipringsnode"};
constexpr Check warpCheck{"spherepatchwarp"};

void reportNoMemory();

/// Runs `work`, and tells whether it came to its end without a fatal error.
template <class Work>
bool attempt(Work&& work) {
    try {
        work();
        return true;
    } catch (const FatalError&) {
        return false;
    } catch (const std::bad_alloc&) {
        reportNoMemory();
        return false;
    }
}

}  // namespace spherepatch
