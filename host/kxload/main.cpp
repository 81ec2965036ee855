// kxload: loads model files through the plug-ins, and prints the scenes that they give.

#include <cerrno>
#include <cstring>
#include <iostream>

#include "kx/clipCenterNode.h"
#include "kx/frame.h"
#include "kx/loader.h"
#include "options.h"
#include "search.h"
#include "tree.h"

namespace kxload {
namespace {

enum ExitStatus { allLoaded = 0, notAllLoaded = 1, notAllWritten = 1, wrongCommandLine = 2 };

void runFrames(kxNode& scene, const Options& options) {
    const kx::Ref<kxPipe> pipe = new kxPipe;
    auto* channel = new kxChannel(pipe.get());
    channel->setScene(&scene);
    channel->setViewMat(kxMatrix::translation(options.eye.x, options.eye.y, options.eye.z));
    kxuProcessClipCenters(&scene, pipe.get());
    for (int i = 0; i < options.frames; ++i) kxFrame();
}

bool show(const std::string& file, const Options& options) {
    const Sought sought = searchFor(file, options.path);
    const kx::Ref<kxNode> scene = kxdLoadFile(file.c_str());
    if (!scene) {
        // Where the file is found, its loader has said why it gives nothing.
        const std::optional<std::string> why = whyNotLoaded(sought);
        std::fprintf(stderr, "kxload: could not load %s%s%s\n", file.c_str(), why ? ": " : "",
                     why ? why->c_str() : "");
        return false;
    }
    if (options.frames > 0) runFrames(*scene, options);
    if (!options.summaryOnly) printTree(*scene);
    printSummary(*scene);
    return true;
}

/// Whether what was printed has reached standard output. What cannot be written is as lost as what
/// cannot be loaded, and the reason is told while it is fresh.
bool flushOutput() {
    std::cout.flush();
    if (std::fflush(stdout) == 0 && !std::ferror(stdout) && std::cout) return true;
    std::fprintf(stderr, "kxload: could not write the output: %s\n", std::strerror(errno));
    return false;
}

ExitStatus run(const Options& options) {
    if (options.help) {
        std::fputs(usage, stdout);
        return flushOutput() ? allLoaded : notAllWritten;
    }
    kxNotifyLevel(options.notifyLevel);
    for (const auto& mode : options.modes) kxdConverterMode("flt", mode.number, mode.value);

    ExitStatus status = allLoaded;
    for (const std::string& file : options.files) {
        if (!show(file, options)) status = notAllLoaded;
        if (!flushOutput()) return notAllWritten;
    }
    return status;
}

}  // namespace
}  // namespace kxload

int main(int argc, char** argv) {
    try {
        return kxload::run(kxload::parseOptions({argv + 1, argv + argc}));
    } catch (const kxload::UsageError& error) {
        std::fprintf(stderr, "kxload: %s\n%s", error.what(), kxload::usage);
        return kxload::wrongCommandLine;
    }
}
