// Progress reports from long work. Every function takes a null reporter. A result of 0 asks the
// work to stop.
#pragma once

#include "base/export.h"

struct WVRPT_Reporter {
    const char* prefix;
    const char* task;
    int percent;
    int lastPercent;                            ///< of the report before; 100 when a task begins
    void* client;                               ///< the owner's; never read here
    int (*report)(WVRPT_Reporter* reporter);    ///< gives 0 to stop the work
    void (*release)(WVRPT_Reporter* reporter);  ///< may be null
};

KX_API int WVRPT_ReportProgress(WVRPT_Reporter* reporter);
KX_API int WVRPT_BeginProgressReport(WVRPT_Reporter* reporter, const char* task);
/// Reports only a percentage that differs from the current one.
KX_API int WVRPT_UpdateProgressReport(WVRPT_Reporter* reporter, int percent);
/// The text is not copied.
KX_API void WVRPT_SetPrefix(WVRPT_Reporter* reporter, const char* prefix);
KX_API void WVRPT_FreeReporter(WVRPT_Reporter* reporter);

/// The one reporter that prints on standard output. It never asks to stop.
KX_API WVRPT_Reporter* WVRPT_StdoutReporter();
