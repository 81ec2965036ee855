// Assertions that stay on in every build. They are for a caller's mistakes, never for bad data.
#pragma once

#include "base/export.h"

/// Gives the C library's assertion report and aborts.
KX_API __attribute__((noreturn, cold)) void wvAssertionFailed(const char* text, const char* file,
                                                              int line, const char* function);

/// For an assertion whose report is worded otherwise than its condition.
#define WV_ASSERT_AS(condition, text) \
    ((condition) ? void() : wvAssertionFailed(text, __FILE__, __LINE__, __func__))

#define WV_ASSERT(condition) WV_ASSERT_AS(condition, #condition)

namespace wv {

/// An instance of a container template. Its messages give its own name and the place where it is
/// declared, which say more than the template's would.
struct Instance {
    const char* name;
    const char* file;
    int line;

    void require(bool holds, const char* text) const {
        if (!holds) wvAssertionFailed(text, file, line, name);
    }
};

}  // namespace wv
