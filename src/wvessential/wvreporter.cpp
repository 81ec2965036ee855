/*
 * Passes progress to a reporter's callback, and supplies one that prints a running percentage.
 * Work begins a report and then updates it, and the callback tells news from repeats by comparing
 * `percent` with `lastPercent`.
 */
#include "wvessential/wvreporter.h"

#include <cstdio>

namespace {

constexpr int goOn = 1;

int ReportToStdout(WVRPT_Reporter* reporter) {
    if (reporter->percent == reporter->lastPercent) return goOn;
    if (reporter->percent == 0 && reporter->task) {
        std::printf("%s\t%s...\n", reporter->prefix ? reporter->prefix : "", reporter->task);
    }
    // The carriage return lets the next percentage overwrite this one. No newline follows, so the
    // flush makes it appear.
    std::printf("\t\t%3d%%\r", reporter->percent);
    std::fflush(stdout);
    return goOn;
}

}  // namespace

int WVRPT_ReportProgress(WVRPT_Reporter* reporter) {
    return reporter && reporter->report ? reporter->report(reporter) : goOn;
}

int WVRPT_BeginProgressReport(WVRPT_Reporter* reporter, const char* task) {
    if (!reporter) return goOn;
    reporter->task = task;
    reporter->percent = 0;
    // Must differ from 0, or ReportToStdout would take the first report for a repeat.
    reporter->lastPercent = 100;
    return WVRPT_ReportProgress(reporter);
}

int WVRPT_UpdateProgressReport(WVRPT_Reporter* reporter, int percent) {
    if (!reporter || percent == reporter->percent) return goOn;
    reporter->percent = percent;
    const int answer = WVRPT_ReportProgress(reporter);
    // Stored after the callback has compared the two: in a step from 10 to 20 it sees 10 here and
    // 20 in `percent`.
    reporter->lastPercent = percent;
    return answer;
}

void WVRPT_SetPrefix(WVRPT_Reporter* reporter, const char* prefix) {
    if (reporter) reporter->prefix = prefix ? prefix : "";
}

void WVRPT_FreeReporter(WVRPT_Reporter* reporter) {
    if (reporter && reporter->release) reporter->release(reporter);
}

WVRPT_Reporter* WVRPT_StdoutReporter() {
    static WVRPT_Reporter reporter{nullptr, nullptr, 0, 0, nullptr, ReportToStdout, nullptr};
    return &reporter;
}
