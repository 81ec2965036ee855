// kxload: loads model files through the plug-ins, and prints the scenes that they give.

#include <climits>
#include <filesystem>

#include "kx/clipCenterNode.h"
#include "kx/file.h"
#include "kx/frame.h"
#include "kx/loader.h"
#include "options.h"
#include "tree.h"

namespace kxload {
namespace {

enum ExitStatus { allLoaded = 0, notAllLoaded = 1, wrongCommandLine = 2 };

/// Sets the search path for a load, and returns the path of the file that the name stands for;
/// empty if there is none.
std::string searchFor(std::filesystem::path name, const Options& options) {
    while (name.extension() == ".lodfix") name.replace_extension();  // that names no file

    kxFilePath(options.path.c_str());
    char found[PATH_MAX];
    if (kxFindFile(name.c_str(), found, KxFileReadable)) name = found;
    kxFilePath(
        ((name.has_parent_path() ? name.parent_path().string() : ".") + options.path).c_str());
    return found;
}

void runFrames(kxNode& scene, const Options& options) {
    const kx::Ref<kxPipe> pipe = new kxPipe;
    auto* channel = new kxChannel(pipe.get());
    channel->setScene(&scene);
    channel->setViewMat(kxMatrix::translation(options.eye.x, options.eye.y, options.eye.z));
    kxuProcessClipCenters(&scene, pipe.get());
    for (int i = 0; i < options.frames; ++i) kxFrame();
}

bool show(const std::string& file, const Options& options) {
    const bool exists = !searchFor(file, options).empty();
    const kx::Ref<kxNode> scene = kxdLoadFile(file.c_str());
    if (!scene) {
        std::fprintf(stderr, "kxload: could not load %s%s\n", file.c_str(),
                     exists ? "" : ": no such file");
        return false;
    }
    if (options.frames > 0) runFrames(*scene, options);
    if (!options.summaryOnly) printTree(*scene);
    printSummary(*scene);
    return true;
}

ExitStatus run(const Options& options) {
    if (options.help) {
        std::fputs(usage, stdout);
        return allLoaded;
    }
    kxNotifyLevel(options.notifyLevel);
    for (const auto& mode : options.modes) kxdConverterMode("flt", mode.number, mode.value);

    ExitStatus status = allLoaded;
    for (const std::string& file : options.files) {
        if (!show(file, options)) status = notAllLoaded;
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
