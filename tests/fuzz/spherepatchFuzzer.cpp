// An input is a .spherepatch3 file. Whatever follows a form feed is the file "own.ct" beside it.

#include "fuzz/target.h"
#include "kx/clipCenterNode.h"
#include "kx/file.h"
#include "support/rgbImage.h"
#include "support/scene.h"
#include "support/spherePatchFile.h"
#include "support/tempDir.h"

namespace {

struct Folder : support::TempDir {
    Folder() {
        write("plain.rgb", support::RgbImage::filled(2, 2, {255}).verbatim());
        write("huge.ct", support::clipTextureFile(1 << 25));
        kxFilePath(path().c_str());
    }
};

}  // namespace

std::vector<std::string> fuzz::seeds() {
    using support::spherePatchFile;
    return {
        spherePatchFile(
            {{"huge.ct"}, {"plain.rgb", 170, 190, -10, 90, 1, 0}, {"NULL", 0, 9, 0, 9}}),
        spherePatchFile({{"own.ct", 400, -10, 90, -45.5}}) + '\f' + support::clipTextureFile(65536),
        "# fractions\nlatsegs 12\ntex=huge.ct\nlon0=1/3\nlon1=1e3\nlat0=-45/7\nlat1=90\n"
        "s0=0\ns1=1e-9\nt0=-4\nt1=0x1p40\n",
    };
}

void fuzz::run(std::string_view input) {
    static const Folder folder;
    const std::size_t end = std::min(input.find('\f'), input.size());
    folder.write("own.ct", input.substr(end));
    const auto scene = support::Scene::load(folder.write("a.spherepatch3", input.substr(0, end)));
    if (!scene) return;

    support::Viewer viewer(scene.root());
    kxuProcessClipCenters(scene.root(), viewer.pipe());
    for (const kxVec3 eye : {kxVec3{0, -3, 0}, {0, 1.00001f, 0}, {0, 0, 1.001f}, {0, 0, 0}}) {
        viewer.moveEye(eye);
        viewer.runFrames(1);
    }
}
