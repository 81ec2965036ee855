/*
 * Drops notices above the current level, formats the rest and passes them to one handler for the
 * whole process, which by default writes to standard error.
 */
#include "kx/notify.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

const char* label(int level, int notifyClass) {
    if (notifyClass == KxNotifyMore) return "";
    switch (level) {
        case KxNotifyFatal: return "fatal:";
        case KxNotifyWarning: return "warning:";
        case KxNotifyNotice: return "notice:";
        case KxNotifyInfo: return "info:";
        default: return "debug:";
    }
}

void writeToStandardError(int level, int notifyClass, const char* text, void*) {
    std::string_view line = text;
    // The line gets its own newline below, so one at the end of the text would leave a blank line.
    if (line.ends_with('\n')) line.remove_suffix(1);
    // The label is padded to nine columns, one more than "warning:" needs, so texts line up, even
    // those of KxNotifyMore without a label. An empty line gets no padding.
    std::fprintf(stderr, "%-*s%.*s\n", line.empty() ? 0 : 9, label(level, notifyClass),
                 static_cast<int>(line.size()), line.data());
}

struct {
    int level = KxNotifyNotice;
    kxNotifyFunc handler = writeToStandardError;
    void* data = nullptr;
} notices;

std::string formatted(const char* format, va_list arguments) {
    // The first std::vsnprintf, which only measures, uses up `arguments`, so the second needs a
    // copy.
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    // A format that fails gives a negative length, which becomes an empty text.
    std::string text(std::max(length, 0), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

}  // namespace

void kxNotify(int level, int notifyClass, const char* format, ...) {
    // Tested first, so that a dropped notice costs no formatting.
    if (level > notices.level) return;
    va_list arguments;
    va_start(arguments, format);
    const std::string text = format ? formatted(format, arguments) : "";
    va_end(arguments);
    notices.handler(level, notifyClass, text.c_str(), notices.data);
}

void kxNotifyLevel(int level) {
    notices.level = level;
}

int kxGetNotifyLevel() {
    return notices.level;
}

void kxNotifyHandler(kxNotifyFunc handler, void* data) {
    notices.handler = handler ? handler : writeToStandardError;
    notices.data = data;
}
