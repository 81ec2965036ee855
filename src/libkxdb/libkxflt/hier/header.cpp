/*
 * Reads from a file's header what later conversion depends on: the factor from the file's units to
 * the scene's, the vertex storage, the format revision and the projection. It has to run before
 * any bead with lengths, because those are scaled by `unitMultiplier`.
 */
#include "kx/notify.h"
#include "libkxflt/hier/beads.h"
#include "libkxflt/hier/layouts.h"

namespace flt {
namespace {

/// By `units::Units`. Existing scenes are measured with these values, inexact as they are.
constexpr struct {
    int code;
    double metres;
} unitTable[units::count] = {
    {0, 1.0}, {1, 1000.0}, {4, 0.304799999536704}, {5, 0.025399999961392}, {8, 1852.0000041}};

double metresPerUnit(int code) {
    for (const auto& unit : unitTable) {
        if (unit.code == code) return unit.metres;
    }
    // An unknown code counts as metres, and the load goes on.
    kxNotify(KxNotifyNotice, KxNotifyCheck, "  unknown unit type %d found in %s", code,
             CurWvFile->path);
    return 1;
}

// `code` is the file's own number, but `doUseUnits` is a position in the table. Code 4 with
// position 1 gives 0.3048 / 1000, about 0.0003.
double getVertMult(int code) {
    return metresPerUnit(code) / unitTable[settings.doUseUnits].metres;
}

void convHeader(WvFile* file, Record record) {
    // Many tools leave the multiplier 0, and mean 1.
    const int multiplier = record.get(header::unitMultiplier);
    file->unitMultiplier = getVertMult(record.get(header::coordinateUnits));
    // A multiplier of 10 makes lengths ten times larger, and -10 makes them ten times smaller.
    if (multiplier > 0) file->unitMultiplier *= multiplier;
    if (multiplier < 0) file->unitMultiplier /= -multiplier;

    file->vertexStorage = record.get(header::vertexStorage);
    file->formatRevision = record.get(header::formatRevision);
    file->projection = record.get(header::projection);
    kxNotify(KxNotifyDebug, KxNotifyPrint, "    format revision %d", file->formatRevision);
}

}  // namespace

void ConvertHeader(const Bead& bead) {
    convHeader(bead.file, bead.record);
    bead.report(bead.file->rootGroup, callback::header, [&] { return NewHEADERcb(bead.record); });
}

}  // namespace flt
