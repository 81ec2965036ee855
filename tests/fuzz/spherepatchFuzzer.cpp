// An input is a .spherepatch3 file. Whatever follows a form feed is the file "own.ct" beside it.

#include <cmath>
#include <cstdint>
#include <random>

#include "fuzz/failure.h"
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
        // Patches name their textures without a folder, so the loader has to search this one.
        kxFilePath(path().c_str());
    }
};

/// Round angles make shared edges, and their neighbours among the doubles make slivers.
std::string randomPatch(std::minstd_rand& random) {
    const auto pick = [&]<class T>(std::initializer_list<T> choices) {
        return choices.begin()[random() % choices.size()];
    };
    const auto angle = [&](int limit) {
        // Gives multiples of 30 from -limit to limit: for 90 the remainder is 0 to 6, and so the
        // angle -90 to 90.
        const double round = 30.0 * (random() % (limit / 15 + 1)) - limit;
        // Half of the results are the round angle, a quarter its neighbour towards zero, and a
        // quarter a seventh of it.
        return pick({round, round, std::nextafter(round, 0.0), round / 7});
    };
    // One longitude in 16 is moved far out. Near 9e15 doubles are a whole 1 apart, so fractions of
    // a degree are lost.
    const auto lon = [&] { return angle(360) + (random() % 16 ? 0 : pick({720.0, -1e6, 9e15})); };
    // As floats, 1e-40 is subnormal, 3e38 is just below the largest and 8e307 is out of range.
    const auto coord = [&] { return pick({1.0, 1.0, 0.5, 1e-9, 1e-40, 3e38, 8e307}); };
    return support::spherePatchFile({{pick({"huge.ct", "own.ct", "plain.rgb", "NULL"}), lon(),
                                      lon(), angle(90), angle(90), 0, coord(), coord(), -coord()}});
}

}  // namespace

// Changes of bytes alone hardly ever make another whole patch.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* bytes, std::size_t size,
                                               std::size_t maxSize, unsigned seed) {
    std::minstd_rand random(seed);
    auto* const text = reinterpret_cast<char*>(bytes);
    std::string input(text, size);
    const std::size_t nextPatch = input.find("tex", random() % (size + 1));
    // The new patch goes before the next "tex" from a random place on, but not behind the form
    // feed, where it would land in own.ct. A search that finds nothing gives npos, the largest
    // value, so the minimum passes over it.
    input.insert(std::min({nextPatch, input.find('\f'), size}), randomPatch(random));
    // Half of the time, and when the longer text does not fit, the insertion is dropped and the
    // untouched bytes are mutated.
    if (random() % 2 || input.size() > maxSize) return LLVMFuzzerMutate(bytes, size, maxSize);
    return input.copy(text, maxSize);
}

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
    // Written for each input, so without a form feed own.ct is empty and not left over from an
    // earlier one.
    folder.write("own.ct", input.substr(end));
    // Has to exist before the load, to collect the reason that requireReason() looks for.
    const support::Notices notices;
    const auto scene = support::Scene::load(folder.write("a.spherepatch3", input.substr(0, end)));
    if (!scene) return fuzz::requireReason(notices);

    support::Viewer viewer(scene.root());
    kxuProcessClipCenters(scene.root(), viewer.pipe());
    // The eyes lie well away from the origin, barely more than 1 from it, and last at the origin
    // itself.
    for (const kxVec3 eye : {kxVec3{0, -3, 0}, {0, 1.00001f, 0}, {2, 1, 4}, {0, 0, -1.001f}, {}}) {
        viewer.moveEye(eye);
        viewer.runFrames(1);
    }
}
