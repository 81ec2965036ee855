#include "wvessential/wvassert.h"

#undef NDEBUG  // it would hide the declaration of __assert_fail
#include <cassert>

void wvAssertionFailed(const char* text, const char* file, int line, const char* function) {
    __assert_fail(text, file, line, function);
}
