#include "libkxspherepatch3/patchFile.h"

#include <bitset>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "kx/file.h"
#include "kx/notify.h"
#include "libkxspherepatch3/fatalError.h"

namespace spherepatch {

const std::array<Variable, 9> variables = {{
    {"tex", "%s", nullptr},
    {"lon0", "%lf", &InputPatchParams::lon0},
    {"lat0", "%lf", &InputPatchParams::lat0},
    {"lon1", "%lf", &InputPatchParams::lon1},
    {"lat1", "%lf", &InputPatchParams::lat1},
    {"s0", "%lf", &InputPatchParams::s0},
    {"t0", "%lf", &InputPatchParams::t0},
    {"s1", "%lf", &InputPatchParams::s1},
    {"t1", "%lf", &InputPatchParams::t1},
}};

namespace {

/// No word of a line is then too long for `texName`.
constexpr int lineSize = InputPatchParams::texNameSize;

using VariableSet = std::bitset<variables.size()>;

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

File openPatchFile(std::string_view name) {
    if (File file{kxdOpenFile(name.data())}) return file;
    if (name.empty()) return nullptr;
    const std::string stem(name.substr(0, name.size() - 1));
    for (const std::string& older : {stem + '2', stem}) {
        kxNotify(KxNotifyWarning, KxNotifyPrint, "Trying \"%s\"...\n", older.c_str());
        if (File file{kxdOpenFile(older.c_str())}) return file;
    }
    return nullptr;
}

/// Stores the value, a number or a fraction, if the line defines this variable.
bool scanVariable(const char* line, const Variable& variable, InputPatchParams& patch) {
    const std::string pattern = std::string(" ") + variable.name + " = " + variable.conversion;
    if (!variable.number) return std::sscanf(line, pattern.c_str(), patch.texName) == 1;

    double numerator = 0;
    double denominator = 1;
    if (std::sscanf(line, (pattern + " / %lf").c_str(), &numerator, &denominator) < 1) return false;
    check(denominator != 0, "denominator != 0.");
    patch.*variable.number = numerator / denominator;
    return true;
}

/// The row of the variable that a line defines. Comments, the "latsegs" lines of older files and
/// anything else that is not understood define none.
std::optional<std::size_t> scanLine(const char* line, InputPatchParams& patch) {
    for (std::size_t row = 0; row < variables.size(); ++row) {
        if (scanVariable(line, variables[row], patch)) return row;
    }
    return std::nullopt;
}

/// Whether a line means nothing here: blank, a comment, or the "latsegs" of older versions.
bool isRemark(const char* line) {
    // A read gives no empty line, so one that seems empty began with a zero byte, as a file of
    // zeros or of binary records does: that is no text.
    if (*line == '\0') return false;
    line += std::strspn(line, " \t\n\v\f\r");
    return *line == '\0' || *line == '#' || std::string_view(line).starts_with("latsegs");
}

/// The lines that define no variable and are no remark, so that a file in which nothing was a
/// patch can say what it held instead. The rest of a remark too long for one read is a remark.
class Unread {
public:
    void take(const char* line, unsigned lineNumber, bool defines) {
        const bool remark = inRemark_ || isRemark(line);
        if (!defines && !remark && count_++ == 0) first_ = lineNumber;
        const std::size_t length = std::strlen(line);
        inRemark_ = !defines && remark && length > 0 && line[length - 1] != '\n';
    }

    /// The warning of a file that gave no patch: empty, cut before its first, or not text at all.
    void reportNoPatch(const char* fileName) const {
        if (count_ == 0) {
            kxNotify(KxNotifyWarning, KxNotifyPrint,
                     "kxdLoadFile_spherepatch3(\"%s\"): no patch found, so the sphere is empty",
                     fileName);
            return;
        }
        kxNotify(KxNotifyWarning, KxNotifyPrint,
                 "kxdLoadFile_spherepatch3(\"%s\"): no patch found, so the sphere is empty; %u "
                 "line(s) not understood, the first at line %u",
                 fileName, count_, first_);
    }

private:
    unsigned count_ = 0;
    unsigned first_ = 0;
    bool inRemark_ = false;
};

void listUndefined(VariableSet defined) {
    for (std::size_t row = 0; row < variables.size(); ++row) {
        if (!defined[row]) kxNotify(KxNotifyWarning, KxNotifyMore, "    %s", variables[row].name);
    }
}

std::optional<std::vector<InputPatchParams>> readPatches(std::FILE* file, const char* fileName) {
    std::vector<InputPatchParams> patches;
    InputPatchParams patch{};
    VariableSet defined;
    Unread unread;
    char line[lineSize];
    for (unsigned lineNumber = 1; std::fgets(line, lineSize, file); ++lineNumber) {
        const auto row = scanLine(line, patch);
        unread.take(line, lineNumber, row.has_value());
        if (!row) continue;
        if (defined[*row]) {
            kxNotify(KxNotifyWarning, KxNotifyPrint,
                     "kxdLoadFile_spherepatch3(\"%s\", line %d): variable %s redefined before "
                     "variable(s) defined:",
                     fileName, static_cast<int>(lineNumber), variables[*row].name);
            listUndefined(defined);
            return std::nullopt;
        }
        if (!defined.set(*row).all()) continue;
        patch.origIndex = static_cast<std::int32_t>(patches.size());
        patches.push_back(patch);
        defined.reset();
    }
    if (defined.none()) {
        if (patches.empty()) unread.reportNoPatch(fileName);
        return patches;
    }
    kxNotify(KxNotifyWarning, KxNotifyPrint,
             "kxdLoadFile_spherepatch3(\"%s\"): end-of-file reached while the following variables "
             "are undefined:",
             fileName);
    listUndefined(defined);
    return std::nullopt;
}

void validate(PatchArea& patch) {
    check(isLatitude(patch.lat0), "INRANGE(-90 <=, patch->lat0, <= 90)");
    check(isLatitude(patch.lat1), "INRANGE(-90 <=, patch->lat1, <= 90)");
    check(isLongitude(patch.lon0), "INRANGE(-0x1p53 <, patch->lon0, < 0x1p53)");
    check(isLongitude(patch.lon1), "INRANGE(-0x1p53 <, patch->lon1, < 0x1p53)");
    check(std::isfinite(patch.s1 - patch.s0), "isfinite(patch->s1 - patch->s0)");
    check(std::isfinite(patch.t1 - patch.t0), "isfinite(patch->t1 - patch->t0)");
    if (patch.lon1 < patch.lon0) {
        std::swap(patch.lon0, patch.lon1);
        std::swap(patch.s0, patch.s1);
    }
    if (patch.lat1 < patch.lat0) {
        std::swap(patch.lat0, patch.lat1);
        std::swap(patch.t0, patch.t1);
    }
    check(patch.s0 != patch.s1, "patch->s0 != patch->s1");
    check(patch.t0 != patch.t1, "patch->t0 != patch->t1");
}

}  // namespace

std::optional<std::vector<InputPatchParams>> readPatchFile(const char* fileName) {
    const File file = fileName ? openPatchFile(fileName) : nullptr;
    if (!file) return std::nullopt;
    auto patches = readPatches(file.get(), fileName);
    if (!patches) return std::nullopt;
    for (InputPatchParams& patch : *patches) validate(patch);
    return patches;
}

}  // namespace spherepatch
