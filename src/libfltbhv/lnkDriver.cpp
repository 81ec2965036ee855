/*
 * Steps a driver and pushes its value into the link graph. `LNK_SetDriver` binds a context to a
 * node, loads its range and opens its data file, if it has one; each `LNK_IntegrateDriver` then
 * works out a value by driver type and hands it to `LNK_UpdateLinks`. Changes of driver go through
 * `bind`, so the context holds one use of the graph for as long as it has a driver.
 */
#include "libfltbhv/lnkDriver.h"

#include <fcntl.h>
#include <unistd.h>

#include "libfltbhv/characters.h"
#include "libfltbhv/lnkEval.h"
#include "libfltbhv/lnkQuery.h"
#include "libfltbhv/lnkStorage.h"
#include "libfltbhv/lnkTrav.h"

namespace lnk {
namespace {

/// A palette may name any file, so one step reads only so far into it.
constexpr int maxSpaceBeforeNumber = 4096;
// The width also bounds a run of digits: a longer one is split, and its rest is read as the next
// number.
constexpr const char* numberFormat = "%512f";

bool hasDriver(const LnkDriverContext* context) {
    return context && context->driver;
}

/// Data files stay open, and one palette can name more than a process may have. Descriptors are
/// handed out from the lowest up, so this leaves the application the last quarter.
bool canSpare(int descriptor) {
    // `sysconf` gives -1 where there is no limit. With a limit of 1024, descriptors 0 to 767 pass
    // and 768 is refused.
    const long limit = sysconf(_SC_OPEN_MAX);
    return limit < 0 || descriptor < limit - limit / 4;
}

std::FILE* OpenExtFile(const char* name, LnkFindFileFunc findFile) {
    char path[LnkPathSize];
    if (!name || !findFile || !findFile(name, "", path, R_OK)) return nullptr;

    // Some of the system's own files look regular, and yet make a reader wait.
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    if (!canSpare(descriptor)) {
        std::fprintf(stderr, "Warning too many open files; data file <%s> not read.\n", name);
    } else if (std::FILE* file = fdopen(descriptor, "r")) {
        return file;
    }
    // Still ours to close here, as it was refused or `fdopen` failed; otherwise `fclose` does it.
    close(descriptor);
    return nullptr;
}

void CloseExtFile(LnkDriverContext& context) {
    if (context.file) std::fclose(std::exchange(context.file, nullptr));
}

void CycleExtFile(LnkDriverContext& context) {
    if (context.file && std::fseek(context.file, 0, SEEK_SET) != 0) CloseExtFile(context);
}

bool skipSpace(std::FILE* file) {
    for (int count = 0; count <= maxSpaceBeforeNumber; ++count) {
        const int c = std::getc(file);
        // `ungetc` refuses EOF, so the end of the file gives false, as too much space does.
        if (!expr::isSpace(static_cast<char>(c))) return std::ungetc(c, file) != EOF;
    }
    return false;
}

bool readNumber(LnkDriverContext& context) {
    return context.file && skipSpace(context.file) &&
           std::fscanf(context.file, numberFormat, &context.value) == 1;
}

/// A file without a number at its start leaves the value as it is.
void IntegrateExtFile(LnkDriverContext& context) {
    if (readNumber(context)) return;
    // Anything but a number also ends the sequence: "1 2 x" gives 1, 2, then 1 again. A file that
    // cannot seek is closed here, and the value stays.
    CycleExtFile(context);
    readNumber(context);
}

void IntegrateVariable(LnkDriverContext& context) {
    if (context.source) context.value = context.source();
}

// A step that would leave the range turns round and holds the value once. From 0 to 1 by 0.5 this
// gives 0.5, 1, 1, 0.5, 0, 0, 0.5.
void IntegrateInternal(LnkDriverContext& context) {
    float value = context.value + context.step;
    if (value > context.maximum || value < context.minimum) {
        context.step = -context.step;
        value = context.value;
    }
    // Matters when the held value is itself outside the range, as turning round alone would leave
    // it there.
    if (value < context.minimum) value = context.minimum;
    if (value > context.maximum) value = context.maximum;
    context.value = value;
}

void UpdateDriver(const LnkDriverContext& context) {
    LNK_UpdateLinks(context.driver, context.value);
    // The push leaves its arcs marked visited, and the next one would skip them.
    unmark(*context.driver->graph);
}

void ResetDriverCoord(LnkDriverContext& context) {
    context.maximum = LNK_GetDriverMaxAmp(context.driver);
    context.minimum = LNK_GetDriverMinAmp(context.driver);
    context.step = LNK_GetDriverTimeStep(context.driver);
    context.value = context.minimum;
}

void bind(LnkDriverContext& context, LnkDriverNode* driver) {
    CloseExtFile(context);
    // Retained before the release, since both drivers may share a graph whose last user is this
    // context.
    if (driver) retainGraph(*driver->graph);
    if (context.driver) releaseGraph(*context.driver->graph);
    context.driver = driver;
}

}  // namespace
}  // namespace lnk

using namespace lnk;

void LNK_SetDriver(LnkDriverContext* context, kxNode* root, LnkNode* driver,
                   LnkFindFileFunc findFile) {
    if (!context) return;
    context->root = root;
    bind(*context, LNK_IsDriver(driver) ? driver : nullptr);
    ResetDriverCoord(*context);
    // Tests the driver just bound, so it must follow `bind`, which has also closed the previous
    // file.
    if (LNK_IsDriverFile(context)) context->file = OpenExtFile(driver->name, findFile);
}

void LNK_IntegrateDriver(LnkDriverContext* context) {
    if (!hasDriver(context) || !context->root) return;
    switch (context->driver->type) {
        case LnkVariableDriverType: IntegrateVariable(*context); break;
        case LnkFileDriverType: IntegrateExtFile(*context); break;
        default: IntegrateInternal(*context);
    }
    UpdateDriver(*context);
}

void LNK_ResetDriver(LnkDriverContext* context) {
    if (!context) return;
    ResetDriverCoord(*context);
    CycleExtFile(*context);
}

void LNK_FreeDriver(LnkDriverContext* context) {
    if (!context) return;
    bind(*context, nullptr);
    IMM_freememory(context);
}

void LNK_SetDriverVarSrc(LnkDriverContext* context, LnkVarSourceFunc source) {
    // The driver must be bound first; a later rebinding keeps the source.
    if (LNK_IsDriverVariable(context)) context->source = source;
}

const char* LNK_GetDriverName(const LnkDriverContext* context) {
    return hasDriver(context) ? context->driver->name : nullptr;
}

int LNK_IsDriverFile(const LnkDriverContext* context) {
    return hasDriver(context) && context->driver->type == LnkFileDriverType;
}

int LNK_IsDriverVariable(const LnkDriverContext* context) {
    return hasDriver(context) && context->driver->type == LnkVariableDriverType;
}

int LNK_IsDriverInternal(const LnkDriverContext* context) {
    return hasDriver(context) && !LNK_IsDriverFile(context) && !LNK_IsDriverVariable(context);
}
