/*
 * Polls standard input and turns each finished line into a change of the settings, a new prompt or
 * a printed answer. A call gathers bytes into a buffer that outlives it, so a line typed slowly is
 * put together over several calls, and a call that finds no more bytes returns at once. A finished
 * line is trimmed and then matched against one pattern after another. The two shrink commands also
 * rescale the patches of the scene, as those already carry the old factor.
 */
#include "libkxspherepatch3/terminal.h"

#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "kx/notify.h"
#include "libkxspherepatch3/scene.h"
#include "libkxspherepatch3/settings.h"
#include "libkxspherepatch3/splitting.h"

namespace spherepatch {
namespace {

// A longer line is cut, not dropped: 1500 bytes, newline included, come out as one command of 1023
// bytes and another of 477.
constexpr std::size_t maxLineLength = 1023;

constexpr const char* helpText = R"(
  Commands:
    help (or ?)
    prompt = "<new prompt string>"
    d = <_KXSPHEREPATCH_DEBUG value>
    nph = <_KXSPHEREPATCH_NO_PRECISION_HACK value>
    nt = <_KXSPHEREPATCH_NO_TRANSLATE value>
    ps = <_KXSPHEREPATCH_PATCHSHRINK value>
    gs = <_KXSPHEREPATCH_GLOBALSHRINK value>
    t = <_KXSPHEREPATCH_TRADEOFF value>
    cr = <_KXSPHEREPATCH_COLOR_RINGS value>

)";

struct {
    // The text between the quotes is shorter than the command it is scanned from, so it fits here
    // with its terminator.
    char prompt[maxLineLength + 1] = "--> ";
    std::string unfinishedLine;
} terminal;

bool isInputWaiting() {
    fd_set descriptors;
    FD_ZERO(&descriptors);
    FD_SET(STDIN_FILENO, &descriptors);
    // With a zero timeout select only polls; a null pointer in its place would block until input
    // came.
    timeval noWait{};
    const int ready = select(STDIN_FILENO + 1, &descriptors, nullptr, nullptr, &noWait);
    if (ready == -1) {
        kxNotify(KxNotifyWarning, KxNotifySystem, "kxSpherePatch ttyInput: select failed: %s",
                 std::strerror(errno));
    } else if (ready == 0 && settings.debug) {
        kxNotify(KxNotifyNotice, KxNotifyPrint, "kxSpherePatch ttyInput: not ready for reading");
    }
    return ready == 1;
}

/// Reads a byte at a time: a buffered stream would take in the next line too, where `select` no
/// longer sees it, and would stall the frame on half a line.
std::optional<std::string> readLine() {
    std::string& line = terminal.unfinishedLine;
    while (line.size() < maxLineLength && !line.ends_with('\n')) {
        if (!isInputWaiting()) return std::nullopt;
        char byte;
        const ssize_t count = read(STDIN_FILENO, &byte, 1);
        // At end of file a last line without a newline still counts as a command.
        if (count == 0 && !line.empty()) break;
        if (count != 1) {
            kxNotify(KxNotifyWarning, KxNotifyPrint, "kxSpherePatch ttyInput: fgets failed!: %s",
                     count == 0 ? "End of file" : std::strerror(errno));
            return std::nullopt;
        }
        line += byte;
    }
    // Empties the shared buffer, so that the next call starts a new line.
    return std::exchange(line, {});
}

std::string commandOf(std::string line) {
    // For a blank line nothing is found and the whole of it is erased, newline included.
    line.erase(0, line.find_first_not_of(" \t\n\v\f\r"));
    if (line.ends_with('\n')) line.pop_back();
    if (line.ends_with('\r')) line.pop_back();
    return line;
}

/// Takes a shrink factor if it is in range, and returns the one that was in force.
double changeShrink(double& setting, double factor, const char* name) {
    const double old = setting;
    // Zero, negative factors, those above 1 and NaN all fail this test; the old value then stays
    // and is what gets printed.
    if (0 < factor && factor <= 1) setting = factor;
    std::printf("%s set to %.17g\n", name, setting);
    return old;
}

// A scan that does not match stores nothing, so the settings keep their values while the patterns
// are tried. A blank line matches none and gets no complaint, just the prompt again.
void carryOut(const char* command, kxGroup* root) {
    const auto scans = [command](const char* pattern, auto* value) {
        return std::sscanf(command, pattern, value) == 1;
    };
    // Shrink factors are scanned into this first, to be checked before they reach the settings.
    double factor = 0;
    if (std::strstr(command, "help") || std::strchr(command, '?')) {
        std::printf("%s", helpText);
    } else if (scans(" d = %d", &settings.debug)) {
        std::printf("_KXSPHEREPATCH_DEBUG set to %d\n", settings.debug);
    } else if (scans(" nph = %d", &settings.noPrecisionHack)) {
        std::printf("_KXSPHEREPATCH_NO_PRECISION_HACK set to %d\n", settings.noPrecisionHack);
    } else if (scans(" nt = %d", &settings.noTranslate)) {
        std::printf("_KXSPHEREPATCH_NO_TRANSLATE set to %d\n", settings.noTranslate);
    } else if (scans(" t = %f", &settings.tradeoff)) {
        std::printf("_KXSPHEREPATCH_TRADEOFF set to %.9g\n", settings.tradeoff);
    } else if (scans(" ps = %lf", &factor)) {
        const double old = changeShrink(settings.patchShrink, factor, "_KXSPHEREPATCH_PATCHSHRINK");
        // Going from 0.8 to 0.9 passes 0.8, 0.9, 1, 1, where the pair of ones leaves the global
        // factor out. A refused factor passes the same value twice.
        shrinkPatches(patchesOf(root), old, settings.patchShrink, 1, 1);
    } else if (scans(" gs = %lf", &factor)) {
        const double old =
            changeShrink(settings.globalShrink, factor, "_KXSPHEREPATCH_GLOBALSHRINK");
        shrinkPatches(patchesOf(root), 1, 1, old, settings.globalShrink);
    } else if (scans(" cr = %f", &settings.colorRings)) {
        std::printf("_KXSPHEREPATCH_COLOR_RINGS saturation set to %.9g\n", settings.colorRings);
    } else if (!scans(" prompt = \"%[^\"]\"", terminal.prompt) && *command) {
        std::printf("Sorry, I don't understand input \"%s\".\n", command);
    }
}

}  // namespace

void ttyInput(kxGroup* root) {
    const auto line = readLine();
    if (!line) return;
    const std::string command = commandOf(*line);
    if (settings.debug) {
        kxNotify(KxNotifyNotice, KxNotifyPrint, "Got input \"%s\"", command.c_str());
    }
    carryOut(command.c_str(), root);
    std::printf("%s", terminal.prompt);
    // The prompt need not end in a newline, so a line-buffered terminal could hold it back.
    std::fflush(stdout);
}

}  // namespace spherepatch
