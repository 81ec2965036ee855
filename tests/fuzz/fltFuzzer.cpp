// A whole .flt load, with behaviours on, and then a few frames. The header's ID, which the loader
// does not read, turns other modes on or off.

#include <algorithm>
#include <deque>
#include <optional>
#include <random>
#include <utility>

#include "fuzz/target.h"
#include "libkxflt/fltLoading.h"
#include "libkxflt/geom/sharedPalette.h"
#include "support/fltVariety.h"
#include "support/rgbImage.h"
#include "support/spherePatchFile.h"

namespace {

using namespace support;
using namespace flt;

constexpr std::size_t headSize = 4;
constexpr std::size_t choicesOffset = 8;

const Database& database() {
    static const Database database;
    [[maybe_unused]] static const bool isFilled = [] {
        FltFile part = FltFile().colors({}).external("main.flt", ownPalette::none);
        database.add("part.flt",
                     part.unitTriangle({}, {.colorIndex = 1, .material = 0, .texture = 0}));
        database.add("a.rgb", RgbImage::filled(2, 2, {1, 2, 3}).verbatim());
        database.add("a.rgb.attr", FltTextureAttributes().bytes().str());
        database.add("b.rgb", RgbImage::filled(2, 2, {1, 2}).runLength());
        database.add("c.ct", clipTextureFile(4096));
        return true;
    }();
    return database;
}

/// The last one takes whatever does not parse.
std::vector<std::string> splitRecords(std::string_view file) {
    std::vector<std::string> records;
    while (!file.empty()) {
        std::size_t length = file.size() < headSize ? 0 : readBigEndian<std::uint16_t>(&file[2]);
        if (length < headSize || length > file.size()) length = file.size();
        records.emplace_back(file.substr(0, length));
        file.remove_prefix(length);
    }
    return records;
}

/// Changes one record, or the order of the records, and keeps their lengths true.
void mutateRecords(std::vector<std::string>& records, std::minstd_rand& random) {
    const auto any = [&] { return records.begin() + random() % records.size(); };
    const auto record = any();
    switch (random() % 8) {
        case 0: records.erase(record); return;
        case 1: records.insert(record, std::string(*any())); return;
        case 2: std::iter_swap(record, any()); return;
        case 3: writeBigEndian<std::int16_t>(record->data(), random() % 128); return;
        case 4: record->resize(headSize + random() % (2 * record->size()) % 4096); break;
        default:
            LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(record->data()), record->size(),
                             record->size());
    }
    writeBigEndian<std::uint16_t>(record->data() + 2, record->size());
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* bytes, std::size_t size,
                                               std::size_t room, unsigned seed) {
    std::minstd_rand random(seed);
    auto records = splitRecords({reinterpret_cast<const char*>(bytes), size});
    if (records.empty() || records.back().size() < headSize || random() % 16 == 0) {
        return LLVMFuzzerMutate(bytes, size, room);
    }
    mutateRecords(records, random);

    std::string file;
    for (const std::string& record : records) file += record;
    return file.copy(reinterpret_cast<char*>(bytes), room);
}

std::vector<std::string> fuzz::seeds() {
    std::vector<std::string> files{fltWithEverything().bytes()};
    for (const auto add : {addVariedFaces, addVariedBeads, addVariedCopies, addDrapedTerrain}) {
        FltFile file;
        files.push_back(add(file.push()).pop().bytes());
    }
    for (const int revision : {1200, 1420}) {
        FltFile file(revision);
        files.push_back(addVariedFaces(file.inlineVertices(revision < 1420)).bytes());
    }
    return files;
}

void fuzz::run(std::string_view input) {
    unsigned choices =
        input.size() < choicesOffset + 4 ? 0 : readBigEndian<unsigned>(&input[choicesOffset]);
    const auto choose = [&] { return std::exchange(choices, choices >> 1) & 1; };

    const Notices notices(choose() ? KxNotifyDebug : KxNotifyFatal);
    const ScopedMode behaviors(mode::behaviors, 1);
    const ScopedMode generators(mode::textureMap, 1);  // no clip texture is centred without one
    std::deque<ScopedMode> modes;
    for (const int which :
         {mode::flatten, mode::clean, mode::combineLods, mode::materialBinding, mode::monochrome,
          mode::autoOrient, mode::gstateTables, mode::inheritGState, mode::textureMap,
          mode::shareLpState, mode::sortFeature, mode::lpStateAnim}) {
        if (choose()) modes.emplace_back(which, kxdGetConverterMode_flt(which) ? 0 : 2);
    }
    std::optional<ScopedNodeCallback> callback;
    if (!choose()) callback.emplace([](auto...) {}, choose() ? grouping::codedLayers : 0);

    database().add("main.flt", input);
    if (const Scene scene = database().load("main.flt")) Viewer(scene.root()).runFrames(5);
    fltFreeSharedPalette(fltGetCurSharedPalette());
}
