// Loads a model as a simulator would, lets its behaviours run for two seconds, and prints the size
// of its scene.
//
//   application FILE [FOLDERS]
//
// The files that FILE names are looked for in its own folder, then in FOLDERS (separated by ':').

#include <cstdio>
#include <filesystem>
#include <string>

#include "kx/clipCenterNode.h"
#include "kx/file.h"
#include "kx/frame.h"
#include "kx/graph.h"
#include "kx/loader.h"
#include "kx/matrix.h"
#include "libkxflt/common/converter.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fputs("usage: application FILE [FOLDERS]\n", stderr);
        return 2;
    }
    // The plug-ins look for a file, and for the references, textures and models that it names,
    // along the search path, not beside it.
    const std::filesystem::path file = argv[1];
    std::string folders = file.has_parent_path() ? file.parent_path().string() : ".";
    if (argc == 3) folders.append(":").append(argv[2]);
    kxFilePath(folders.c_str());
    kxdConverterMode("flt", flt::mode::behaviors, 1);

    // Null when the file gives no scene. Not every plug-in says why: a missing .3ds file gets no
    // notice, so the application names the file itself.
    const kx::Ref<kxNode> scene = kxdLoadFile(argv[1]);
    if (!scene) {
        std::fprintf(stderr, "application: could not load %s\n", argv[1]);
        return 1;
    }

    // Behaviours move their nodes in the application traversal of each frame, and a sphere builds
    // its rings around the eye. A clip texture, as a sphere has, must be known to the pipe before
    // the first frame.
    const kx::Ref<kxPipe> pipe = new kxPipe;
    auto* const channel = new kxChannel(pipe.get());
    channel->setScene(scene.get());
    channel->setViewMat(kxMatrix::translation(0, -10, 0));
    kxuProcessClipCenters(scene.get(), pipe.get());
    while (kxGetFrameTimeStamp() < 2) kxFrame();

    kxBox box;
    kxuTravCalcBBox(scene.get(), &box);
    const kxVec3 size = box.orZero().max - box.orZero().min;
    std::printf("%s: %g by %g by %g\n", argv[1], size.x, size.y, size.z);
}
