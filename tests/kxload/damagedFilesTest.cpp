// What must hold for every format: a bad file gives a scene or a message, and spoils no later load.

#include <filesystem>
#include <map>

#include <gmock/gmock.h>

#include "libkxflt/fltStates.h"
#include "support/fltVariety.h"

namespace {

using namespace support;

/// The length of the record or the line with which `rest` begins. Other files go in even steps.
std::size_t firstPiece(std::string_view name, std::string_view rest) {
    if (name.ends_with(".flt")) return readBigEndian<std::uint16_t>(&rest[2]);
    if (name.ends_with(".3ds")) return 1;
    if (name.starts_with("bricks")) return 16;
    return std::min(rest.find('\n'), rest.size()) + 1;
}

/// At the start of each piece, and inside the first few of each length at a place that varies.
std::vector<std::size_t> cutsOf(std::string_view name, std::string_view file) {
    std::vector<std::size_t> cuts;
    std::map<std::size_t, int> met;
    for (std::size_t at = 0; at < file.size();) {
        const std::size_t length = firstPiece(name, file.substr(at));
        cuts.push_back(at);
        if (length > 1 && ++met[length] <= 8) cuts.push_back(at + 1 + cuts.size() % (length - 1));
        at += length;
    }
    return cuts;
}

bool isSameGeometry(const kxGeoSet* a, const kxGeoSet* b) {
    const auto sameValues = [count = a->getNumVerts()](auto first, auto second) {
        if (!first || !second) return !first && !second;
        for (int i = 0; i < count; ++i) {
            if (first[i] != second[i]) return false;
        }
        return true;
    };
    return a->getPrimType() == b->getPrimType() && a->getNumVerts() == b->getNumVerts() &&
           sameValues(a->coords(), b->coords()) && sameValues(a->normals(), b->normals()) &&
           sameValues(a->colors(), b->colors()) && kxCompare(a->getGState(), b->getGState()) == 0;
}

class DamagedFiles : public testing::Test {
protected:
    DamagedFiles() {
        for (const auto& entry : std::filesystem::directory_iterator(SAMPLES)) {
            if (!entry.is_regular_file() || !entry.path().has_extension()) continue;
            database.add(entry.path().filename().string(), readFile(entry.path()));
        }
    }

    const Database database;
    const ScopedMode behaviors{flt::mode::behaviors, 1};
};

struct Sample {
    const char* name;
    const char* loadedThrough = name;

    friend void PrintTo(const Sample& sample, std::ostream* out) { *out << sample.name; }
};

class CutSample : public DamagedFiles, public testing::WithParamInterface<Sample> {};

TEST_P(CutSample, GivesASceneOrAMessage) {
    const auto [name, loadedThrough] = GetParam();
    const std::string whole = readFile(std::filesystem::path(SAMPLES) / name);
    for (const std::size_t cut : cutsOf(name, whole)) {
        const FreshPalette palette;  // or a texture would be read only once
        const Notices notices(KxNotifyWarning);
        database.add(name, whole.substr(0, cut));
        const Scene scene = Scene::load(loadedThrough);
        EXPECT_TRUE(scene || !notices.all().empty()) << cut;
        if (scene) Viewer(scene.root()).runFrames(4);
    }
}

INSTANTIATE_TEST_SUITE_P(, CutSample,
                         testing::Values(Sample{"airfield.flt"}, Sample{"tree.flt", "airfield.flt"},
                                         Sample{"hills.flt"}, Sample{"bricks.rgb", "airfield.flt"},
                                         Sample{"bricks.rgb.attr", "airfield.flt"},
                                         Sample{"crate.3ds"}, Sample{"globe.spherepatch3"},
                                         Sample{"globe.ct", "globe.spherepatch3"},
                                         Sample{"scene.kxs"},
                                         Sample{"grove.kxs", "grove.kxs.lodfix"}));

/// Stops in the midst of things: in feet, inside a flat-shaded object, with states made, geodes to
/// drape and copies queued.
FltFile unfinished() {
    FltFile file = fltWithEverything().units(FileUnits::Feet).push();
    file.group().adapter(5).push().object("flat", 0x08000000).push();
    return file.unitTriangle({}, {.lightMode = 2, .material = 1}).faceRecord().push();
}

TEST_F(DamagedFiles, AfterAFailedLoadAGoodOneGivesWhatAFreshProcessDoes) {
    // Outside any object, a face shows whatever an earlier load has left in force.
    std::vector<FltVertex> rounded = texturedTriangle;
    for (FltVertex& vertex : rounded) vertex.normal = {0, 0.6f, 0.8f};
    database.add("bare.flt", FltFile().face(rounded, {.lightMode = 2}));
    database.add("good.kxs", "model bare.flt\nmodel scene.kxs\n");

    const Notices quiet;
    const Scene fresh = Scene::load("good.kxs");
    const std::vector<kxGeoSet*> freshGeoSets = fresh.geoSets();

    FltFile tooDeep = unfinished(), tooLarge = unfinished();
    for (int level = 0; level < 1000; ++level) tooDeep.push();
    for (int i = 0; i < 3; ++i) tooLarge.group().translate({1, 0, 0}).replicate(32767).push();
    const std::string hills = readFile(SAMPLES "/hills.flt");
    const std::string crate = readFile(SAMPLES "/crate.3ds");
    // Its materials are whole, and no face lies whole in a material group.
    const std::string crateWithoutFaces = crate.substr(0, crate.rfind(std::string("wood") + '\0'));
    const struct {
        const char* name;
        std::optional<std::string> bytes;
    } failures[] = {
        {"missing.flt", {}},
        {"empty.flt", ""},
        {"foreign.flt", crate},
        {"invalid.flt", unfinished().raw(record(0, 4)).bytes()},
        {"deep.flt", tooDeep.bytes()},
        {"large.flt", tooLarge.bytes()},
        {"terrain.flt", hills.substr(0, hills.size() * 3 / 4 | 1)},
        {"cut.3ds", crateWithoutFaces},
        {"foreign.3ds", hills},
        {"bad.spherepatch3", "tex = globe.ct\nlon0 = east\n"},
        {"missing.kxs", {}},
        {"invalid.flt.lodfix", {}},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        const FreshPalette palette;  // so that the failed load is the first to fill it
        if (failure.bytes) database.add(failure.name, *failure.bytes);
        EXPECT_FALSE(Scene::load(failure.name));

        const Scene after = Scene::load("good.kxs");
        EXPECT_EQ(after.outline(), fresh.outline());
        EXPECT_TRUE(sameTriangles(after.triangles(), fresh.triangles(), 0));
        EXPECT_TRUE(std::ranges::is_permutation(after.geoSets(), freshGeoSets, isSameGeometry));
    }
}

}  // namespace
