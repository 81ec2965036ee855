// A whole .flt load, with behaviours on, and then a few frames. An input is the file "main.flt",
// and from its second header on, if it has one, the file "part.flt". The first header's ID, which
// the loader does not read, chooses the modes and the callbacks.

#include <cstdlib>
#include <deque>
#include <optional>
#include <utility>

#include "fuzz/failure.h"
#include "fuzz/target.h"
#include "libkxflt/common/opcodes.h"
#include "libkxflt/fltLoading.h"
#include "libkxflt/geom/sharedPalette.h"
#include "support/fltVariety.h"
#include "support/rgbImage.h"
#include "support/spherePatchFile.h"

namespace {

using namespace support;
using namespace flt;

// A record opens with a 16-bit opcode and then a 16-bit length, which counts these four bytes too.
constexpr std::size_t headSize = 4;
constexpr std::size_t choicesOffset = 8;
constexpr std::size_t projectionOffset = 92;
constexpr int roundEarth = 2;

const Database& database() {
    static const Database database;
    // Filling hangs on a second static so that it happens once per process, at the first call. The
    // flag's value itself is of no use to anyone.
    [[maybe_unused]] static const bool isFilled = [] {
        database.add("a.rgb", RgbImage::filled(2, 2, {1, 2, 3}).verbatim());
        database.add("a.rgb.attr", FltTextureAttributes{.environment = 1}.bytes().str());
        database.add("b.rgb", RgbImage::filled(2, 2, {1, 2}).runLength());
        database.add("c.ct", clipTextureFile(4096));
        return true;
    }();
    return database;
}

// Steps from record to record by their lengths and gives the offset of the first header after the
// start, or the whole size if there is none. With records of 8 and 12 bytes and then a header, it
// gives 20.
std::size_t sizeOfFirstFile(std::string_view input) {
    for (std::size_t at = 0; at + headSize <= input.size();) {
        if (at > 0 && readBigEndian<std::int16_t>(&input[at]) == op::header) return at;
        // A length below 4 counts as 4, since a zero would keep the loop in place forever. A
        // length past the end just ends the loop.
        at += std::max<std::size_t>(readBigEndian<std::uint16_t>(&input[at + 2]), headSize);
    }
    return input.size();
}

/// The settings of one run. All zeros leave the modes as they are.
class Choices {
public:
    // The number is used up from its lowest bit: bit 0 goes to notices_, bits 1 to 23 to the modes
    // in the order of this list, and bits 24 and 25 to the callback. Reordering the list changes
    // what stored inputs mean.
    explicit Choices(std::uint32_t choices) : choices_(choices) {
        for (const int which : {mode::flatten,         mode::clean,           mode::combineLods,
                                mode::sequences,       mode::materialBinding, mode::computeNormals,
                                mode::monochrome,      mode::longIds,         mode::units,
                                mode::autoOrient,      mode::gstateTables,    mode::inheritGState,
                                mode::oldStyleXRefs,   mode::forceXRefFlags,  mode::transparency,
                                mode::textureMap,      mode::catScaler,       mode::shareLpState,
                                mode::useAlignZoffset, mode::collapseGeom,    mode::centerClipTex,
                                mode::sortFeature,     mode::lpStateAnim}) {
            // A set bit turns the mode around: one that is on becomes 0, and one that is 0 becomes
            // 3.
            if (choose(2)) modes_.emplace_back(which, kxdGetConverterMode_flt(which) ? 0 : 3);
        }
        // 0 installs no callback. 1, 2 and 3 install one that does nothing, with 0, -1 and -2 as
        // its second argument.
        if (const int receiver = choose(4)) callback_.emplace([](auto...) {}, 1 - receiver);
    }

    const Notices& notices() const { return notices_; }

private:
    // Takes the lowest digit of the number in base `ways` and keeps the rest for the next call.
    // From 13, choose(2) gives 1 and leaves 6, and then choose(4) gives 2 and leaves 1.
    int choose(unsigned ways) { return std::exchange(choices_, choices_ / ways) % ways; }

    // Has to be declared before notices_, whose initializer already calls choose() and so takes
    // the first bit.
    std::uint32_t choices_;
    const Notices notices_{choose(2) ? KxNotifyDebug : KxNotifyWarning};
    const ScopedMode behaviors_{mode::behaviors, 1};
    // A deque builds each setting in place and does not move the earlier ones as it grows, as a
    // vector would.
    std::deque<ScopedMode> modes_;
    std::optional<ScopedNodeCallback> callback_;
};

// Puts whatever `add` makes one level below what the file already holds. The file is taken by
// value, so the chain works on a copy of its own.
FltFile modelOf(FltFile& (*add)(FltFile&), FltFile file = FltFile()) {
    return add(file.push()).pop();
}

/// Faces that can take their colours, materials and textures from the file that refers to them.
FltFile part() {
    // Refers back to main.flt, so a main.flt that refers to part.flt closes a circle that the
    // loader has to get out of.
    FltFile file = FltFile().colors({}).external("main.flt", ownPalette::none);
    file.unitTriangle({}, {.lightMode = 2, .colorIndex = 1, .material = 0, .texture = 0});
    return file.group().adapter(1).push().unitTriangle().pop();
}

}  // namespace

std::vector<std::string> fuzz::seeds() {
    // Two files joined here are parted again by run(), at the first header after the start.
    const std::string files[] = {
        modelOf(addVariedFaces).external("part.flt", ownPalette::none).bytes() + part().bytes(),
        modelOf(addVariedFaces, FltFile(1200).inlineVertices()).bytes(),
        modelOf(addVariedFaces, FltFile(1420)).bytes(),
        modelOf(addVariedLights).bytes(),
        modelOf(addVariedBeads).bytes(),
        modelOf(addVariedCopies).bytes() + modelOf(addVariedBeads).bytes(),
        modelOf(addVariedCopies, FltFile(14).colors({})).bytes() + part().bytes(),
        modelOf(addDrapedTerrain).putInHeader<int>(projectionOffset, roundEarth).bytes(),
        modelOf(addDrapedTerrain).external("part.flt").bytes() + part().bytes(),
        modelOf(addDrapedTerrain).bytes() + catFile(makeTerrain({.levels = 1, .origin = {64, 0}})),
    };
    std::vector<std::string> seeds;
    for (std::string file : files) {
        // 0x01010001 asks for debug notices, turns around the 16th mode, textureMap, and picks
        // callback 1. 0x02aaaaaa turns around the 1st, 3rd and so on to the 23rd with callback 2,
        // and 0x03555555 takes the even ones with callback 3 and debug notices.
        for (const std::uint32_t choices : {0u, 0x01010001u, 0x02aaaaaau, 0x03555555u}) {
            writeBigEndian(&file[choicesOffset], choices);
            seeds.push_back(file);
        }
    }
    return seeds;
}

void fuzz::run(std::string_view input) {
    const std::size_t split = sizeOfFirstFile(input);
    database().add("main.flt", input.substr(0, split));
    // This is done even if there is no second header. part.flt is then empty, and not what an
    // earlier input put there.
    database().add("part.flt", input.substr(split));

    const bool chooses = input.size() >= choicesOffset + sizeof(std::uint32_t);
    const Choices choices(chooses ? readBigEndian<std::uint32_t>(&input[choicesOffset]) : 0);
    // Counted only after the database and the choices exist, because both outlive the check at the
    // end and would look like leaks.
    const std::size_t allocations = kxGetNumAllocations();
    // The scene lives to the end of the else branch, so it is gone before the allocations are
    // compared.
    if (const Scene scene = database().load("main.flt")) {
        Viewer(scene.root()).runFrames(5);
    } else {
        fuzz::requireReason(choices.notices());
    }
    // The palette outlasts the scene and would otherwise be counted as a leak.
    fltFreeSharedPalette(fltGetCurSharedPalette());

    // libFuzzer soon gives up looking for leaks, and then finds them only at the very end.
    if (kxGetNumAllocations() != allocations) std::abort();
}
