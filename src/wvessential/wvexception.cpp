/*
 * Keeps the handler of the innermost scope in `_wvexcp_jmpbuf` and the handlers around it on a
 * stack. A raise records its place in the trail, restores the enclosing handler and jumps to the
 * one that was current; with no scope open it prints the trail and exits. All of this is one set
 * of state for the process, so scopes must close in the reverse order of their opening.
 */
#include "wvessential/wvexception.h"

#include <cstdio>
#include <cstring>

#include "wvessential/wvarray.h"

std::jmp_buf _wvexcp_jmpbuf;
int _wvexcp_code = 0;
const char* _wvexcp_desc = nullptr;
int _wvexcp_caught = 1;

namespace {

// An array type cannot be assigned or returned by value, so the buffer needs a struct around it to
// be an array element.
struct JumpBuf {
    std::jmp_buf buffer;
};

WV_ARRAY_TYPE(JumpBufArray, JumpBuf);

struct Stacks {
    /// For each open scope, the handler of the one around it.
    JumpBufArray jumpstack = JumpBufArray::empty(WVMEMMGR_DefaultMemoryMgr());
    /// The trail: where the exception was raised, then where it was raised again.
    StringArray srcfilestack = StringArray::empty(WVMEMMGR_DefaultMemoryMgr());
    IntArray srclinestack = IntArray::empty(WVMEMMGR_DefaultMemoryMgr());
};

// Built on first use, so a raise during static initialisation finds the stacks ready.
Stacks& stacks() {
    static Stacks ofTheProcess;
    return ofTheProcess;
}

// Index 0 exists in both arrays, because WVEXCP_ReThrow appends to each before the exception gets
// here.
void reportUnhandled(int code, const char* desc) {
    const StringArray& files = stacks().srcfilestack;
    const IntArray& lines = stacks().srclinestack;
    std::fprintf(stderr, "Unhandled exception %d raised in %s at line %d\n", code, files[0],
                 lines[0]);
    if (desc) std::fprintf(stderr, "   %s\n", desc);
    for (std::uint32_t i = 1; i < files.size(); ++i) {
        std::fprintf(stderr, "\t re-raised in %s at line %d;\n", files[i], lines[i]);
    }
}

void ThrowException(int code, const char* desc) {
    _wvexcp_caught = 0;
    _wvexcp_code = code;
    _wvexcp_desc = desc;
    if (!stacks().jumpstack.isEmpty()) {
        std::jmp_buf handler;
        // Copied out first, because the pop overwrites `_wvexcp_jmpbuf`. A raise from the handler
        // itself then goes to the enclosing scope.
        std::memcpy(handler, _wvexcp_jmpbuf, sizeof handler);
        WVEXCP_PopStack();
        std::longjmp(handler, code);
    }
    if (code == 0) return;
    reportUnhandled(code, desc);
    std::exit(code);
}

}  // namespace

void WVEXCP_PushStack() {
    JumpBuf enclosing;
    // With no scope open this saves a buffer that is no live handler. The entry still counts: a
    // non-empty stack is how ThrowException knows that it may jump.
    std::memcpy(enclosing.buffer, _wvexcp_jmpbuf, sizeof enclosing.buffer);
    stacks().jumpstack.append(enclosing);
}

void WVEXCP_PopStack() {
    if (stacks().jumpstack.isEmpty()) return;
    const JumpBuf enclosing = stacks().jumpstack.removeLast();
    std::memcpy(_wvexcp_jmpbuf, enclosing.buffer, sizeof enclosing.buffer);
}

void WVEXCP_Throw(int code, const char* desc, const char* file, int line) {
    stacks().srcfilestack.clear();
    stacks().srclinestack.clear();
    WVEXCP_ReThrow(code, desc, file, line);
}

void WVEXCP_ReThrow(int code, const char* desc, const char* file, int line) {
    stacks().srcfilestack.append(const_cast<char*>(file));
    stacks().srclinestack.append(line);
    ThrowException(code, desc);
}

int WVEXCP_Attempt(void (*body)(void* context), void* context) {
    WVEXCP_PushStack();
    _wvexcp_caught = 1;
    _wvexcp_code = 0;
    if (setjmp(_wvexcp_jmpbuf) == 0) {
        body(context);
        // Only a normal return pops here, since a raise has already popped this scope before its
        // jump.
        WVEXCP_PopStack();
        return 0;
    }
    _wvexcp_caught = 1;
    if (_wvexcp_code == 0) _wvexcp_code = 1;  // what setjmp gives in a scope written by hand
    return _wvexcp_code;
}
