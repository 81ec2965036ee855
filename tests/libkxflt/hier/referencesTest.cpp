/*
 * Checks how external references, instances and replication multiply what a database shows, and
 * where the loader must stop that growth. Tests build files with FltFile, store them in a Database
 * so that they can name one another, and read the loaded scene back as positions or red values,
 * which tell which copy or which palette each triangle came from. A file given to the Database's
 * load directly goes by the name main.flt, which is how the tests close circles of references. The
 * last group of tests asks for enormous expansions and expects an early, clean failure.
 */
#include <filesystem>

#include <gmock/gmock.h>

#include "kx/transforms.h"
#include "libkxflt/fltLoading.h"

using namespace support;
using namespace flt;
using testing::ElementsAre;

namespace {

/// Where along x each unit triangle starts.
std::vector<float> placesOf(const Scene& scene) {
    // A unit triangle has its centre a third of the way along x, so one moved by 5 has it at 5.33
    // and gives 5. Rounding removes float error. The result means nothing for triangles that have
    // been turned or scaled.
    std::vector<float> places;
    for (const Triangle& t : scene.triangles())
        places.push_back(std::round(t.center().x - 1 / 3.f));
    return places;
}

/// As the palette has them, before the default material dims them.
std::vector<float> redsOf(const Scene& scene) {
    std::vector<float> reds;
    for (const Triangle& triangle : scene.triangles()) {
        // Undoes the dimming by 0.7: a palette red of 30 arrives as 30 / 255 * 0.7 and comes back
        // as 30. The first corner stands for the whole triangle.
        reds.push_back(std::round(255 * triangle.corners[0].color.x / 0.7f));
    }
    return reds;
}

/// A file whose first colour has this much red.
FltFile withRed(int red, int revision = 1540) {
    // The colour record has two layouts. Below revision 1420 it is 532 bytes long with a 16-bit
    // red at offset 4, and from there on 136 bytes long with one 32-bit colour at offset 132,
    // whose lowest byte is the red.
    FltFile file(revision);
    if (revision < 1420) return file.palette(record(32, 532).put<std::int16_t>(4, red));
    return file.palette(record(32, 136).put<std::uint32_t>(132, red));
}

const FltFace firstColor{.colorIndex = 127};

// Appends a group moved by x that holds one instance reference. Push and pop balance, so the file
// stays at the depth it had, and the returned reference lets calls be nested.
FltFile& place(FltFile& file, int definition, float x) {
    return file.group().translate({x, 0, 0}).push().instanceReference(definition).pop();
}

}  // namespace

TEST(References, TidyingDoesNotChangeWhatADatabaseShows) {
    const Database database;
    // Turns x into y and y into -x, then moves by 3 along x, so (1, 0, 0) becomes (3, 1, 0). A
    // turn and a move give different results in a different order, so matrices multiplied the
    // wrong way round show up.
    const FltMatrix quarterTurn{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1};
    FltFile part = FltFile().units(FileUnits::Feet);
    part.push().instanceDefinition(1).push().object().matrix(quarterTurn).push().unitTriangle();
    place(place(part.pop().pop(), 1, 10), 1, 20).pop();
    database.add("part.flt", part);

    FltFile file;
    file.push().group().matrix(quarterTurn).push().external("part.flt").translate({0, 0, 5});
    file.dof("d", {.rotation{30, 0, 0}}).push().external("part.flt").matrix(quarterTurn).pop();
    file.group().matrix(quarterTurn).replicate(2).push().switchBead("s", {3, 2}).push();
    file.triangleObject().group().translate({0, 7, 0}).push().triangleObject().pop().pop().pop();
    file.lod("far", 9, 99).push().unitTriangle().pop().lod("near", 0, 9).push().triangleObject();
    file.pop().object().translate({1, 2, 3}).push().unitTriangle().pop().pop().pop();

    const auto loadWith = [&](int bits) {
        // The settings last until the lambda returns, which is after the load. Bits 1, 2 and 4
        // each switch one of them, so 0 is the plain scene and 1 to 7 are all the other
        // combinations.
        const ScopedMode flatten(mode::flatten, bits & 1), clean(mode::clean, bits & 2),
            combine(mode::combineLods, bits & 4);
        return database.load(file);
    };
    const Scene untidied = loadWith(0);
    // Each of the two references to part.flt shows 2 instances. The switch shows both children
    // under mask 3 and one under mask 2, so 3 triangles, in 3 replicas. The two levels of detail
    // and the last object add 3, which makes 16.
    EXPECT_EQ(untidied.triangles().size(), 2 + 2 + 3 * 3 + 3u);
    for (int bits = 1; bits < 8; ++bits) {
        EXPECT_TRUE(sameTriangles(loadWith(bits).triangles(), untidied.triangles())) << bits;
    }
}

TEST(External, AFileIsReadOnceForEachSetOfPalettes) {
    const Database database;
    const std::string leaf = database.add("leaf.flt", withRed(30).unitTriangle({}, firstColor));
    database.add("middle.flt", withRed(20)
                                   .external("leaf.flt", ownPalette::none)
                                   .external("leaf.flt", ownPalette::none)
                                   .external("leaf.flt"));
    FltFile file = withRed(10);
    file.external("leaf.flt").external("leaf.flt").translate({5, 0, 0});
    file.external("leaf.flt", ownPalette::none).external("middle.flt").external("./leaf.flt");

    const Notices notices(KxNotifyDebug);
    const Scene scene = database.load(file);
    // The reds show whose palette was used: 30 is the leaf's own, 10 comes from the main file and
    // 20 from middle.flt.
    EXPECT_THAT(redsOf(scene), ElementsAre(30, 30, 10, 20, 20, 30, 30));
    EXPECT_THAT(placesOf(scene), ElementsAre(0, 5, 0, 0, 0, 0, 0));
    // The three readings are the leaf with its own palette, with that of the main file and with
    // that of middle.flt. The other four references, one of them spelt ./leaf.flt, reuse one of
    // these.
    EXPECT_EQ(notices.count("  loading file " + leaf), 3);
    EXPECT_EQ(notices.count("  referencing leaf.flt"), 3);
    EXPECT_EQ(notices.count("  referencing ./leaf.flt"), 1);
}

TEST(External, TheSettingsDecideWhereTheRecordDoesNot) {
    const Database database;
    database.add("leaf.flt", withRed(30).unitTriangle({}, firstColor));
    const FltFile old = withRed(10, 1200).external("leaf.flt").external("leaf.flt");
    const FltFile withoutFlags = withRed(10).external("leaf.flt", ownPalette::none);
    // A file of revision 1200 is expected to let the referenced file keep its own palette by
    // default, and switching oldStyleXRefs off below turns that round.
    EXPECT_THAT(redsOf(database.load(old)), ElementsAre(30, 30));

    const ScopedMode inherit(mode::oldStyleXRefs, 0), force(mode::forceXRefFlags, 1);
    EXPECT_THAT(redsOf(database.load(old)), ElementsAre(10, 10));
    // With forceXRefFlags on, a record without any palette flag gives the leaf its own colours.
    // One that sets the material flag is followed as it stands, so the colour is still inherited
    // and comes out as 10.
    EXPECT_THAT(redsOf(database.load(withoutFlags)), ElementsAre(30));
    EXPECT_THAT(redsOf(database.load(withRed(10).external("leaf.flt", ownPalette::material))),
                ElementsAre(10));
}

TEST(External, ACircleOfReferencesEnds) {
    const Database database;
    // This file asks for main.flt with inherited palettes, so what main.flt would get depends on
    // how other.flt itself was referenced.
    database.add("other.flt", FltFile().external("main.flt", ownPalette::none).unitTriangle());
    // A file that names itself shows its triangle and one copy, so 2. By way of other.flt the copy
    // holds both triangles, so 4. In the last case other.flt has its own palettes and would pass
    // them on to main.flt, which is not the conversion under way, so the circle cannot be closed
    // and 2 remain.
    const struct {
        const char* name;
        std::uint32_t palettes;
        std::size_t triangles;
        const char* notice;
    } cases[] = {
        {"main.flt", ownPalette::all, 2, ""},
        {"main.flt", ownPalette::none, 2, ""},
        {"./main.flt", ownPalette::all, 2, ""},
        {"other.flt", ownPalette::none, 4, ""},
        {"other.flt", ownPalette::all, 2, "  couldn't resolve external reference main.flt\n"},
    };
    for (const auto& c : cases) {
        const Notices notices;
        const Scene scene = database.load(FltFile().unitTriangle().external(c.name, c.palettes));
        EXPECT_EQ(scene.triangles().size(), c.triangles) << c.name;
        EXPECT_EQ(notices.text(), c.notice);
    }
}

TEST(External, AFileIsKnownByWhatTheSearchFindsHoweverItsNameIsSpelt) {
    const Database database;
    const std::filesystem::path whole = database.add("main.flt", "");
    // Creates the folder sub, without which the spelling sub/../main.flt would lead nowhere.
    database.add("sub/.keep", "");
    // The target is relative to the folder of the link, so it leads to the main.flt beside it.
    std::filesystem::create_symlink("main.flt", whole.parent_path() / "link.flt");
    database.add("bare.flt", FltFile().external("main.flt", ownPalette::none).unitTriangle());

    for (const std::string spelling :
         {"./main.flt", whole.c_str(), "sub/../main.flt", "link.flt"}) {
        database.add("spelt.flt", FltFile().external(spelling, ownPalette::none).unitTriangle());
        // The file that is loaded, and the name by which it, or the file that it names, names it.
        const struct {
            std::string loaded;
            const char* reference;
            std::size_t triangles;
        } cases[] = {
            {spelling, "main.flt", 2},
            {"main.flt", spelling.c_str(), 2},
            {spelling, "bare.flt", 4},
            {"main.flt", "spelt.flt", 4},
        };
        for (const auto& c : cases) {
            // main.flt is rewritten for every case before it is loaded, since the name it refers
            // to is what varies.
            database.add("main.flt",
                         FltFile().unitTriangle().external(c.reference, ownPalette::none));
            const Notices notices;
            EXPECT_EQ(database.load(c.loaded).triangles().size(), c.triangles)
                << c.loaded << " naming " << c.reference << ", for " << spelling;
            EXPECT_EQ(notices.text(), "");
        }
    }
}

TEST(External, AMissingOrBrokenFileDoesNotFailTheLoad) {
    const Database database;
    database.add("broken.flt", FltFile().push().unitTriangle().raw(record(0, 4)));
    database.add("folder.flt/main.flt", "");
    const Untidied untidied;
    const Notices notices;
    const Scene scene = database.load(
        FltFile().external("lost").external("lost").external("broken.flt").external("folder.flt"));
    // lost appears once though it is named twice, and folder.flt does not appear. The broken file
    // keeps the geometry read before its invalid record, unlike a main file, which would fail as a
    // whole.
    EXPECT_EQ(scene.outline(), "Group:main.flt(Group(Group:lost) Group(Group:broken.flt(Geode)))");
    EXPECT_EQ(notices.count("  couldn't resolve external reference lost"), 1);
    EXPECT_THAT(notices.texts(),
                testing::IsSupersetOf({"  could not find folder.flt: is a directory",
                                       "  couldn't resolve external reference "
                                       "folder.flt"}));
}

TEST(External, AFileThatReferencesItselfIsCopiedWithAllThatItHolds) {
    const Database database;
    database.add("leaf.flt", FltFile().unitTriangle());
    database.add("other.flt", FltFile().external("main.flt", ownPalette::none));
    FltFile instances = FltFile().instanceDefinition(1).push().triangleObject().pop();
    place(place(instances, 1, 0), 1, 5);
    const FltFile replicated =
        FltFile().group().translate({4, 0, 0}).replicate(2).push().unitTriangle().pop();
    // A reference in an instance in an instance, in what the reference to the file copies.
    FltFile nested = FltFile().external("leaf.flt");
    nested.instanceDefinition(1).push().group().push().external("leaf.flt").pop().pop();
    nested.instanceDefinition(2).push().group().push().instanceReference(1).pop().pop();
    place(nested, 2, 0);
    // Here the copy lies in the instances that it would hold, so it is made first, and holds none.
    FltFile loop = FltFile().unitTriangle();
    loop.instanceDefinition(1).push().group().push().external("main.flt").pop().pop();
    place(place(loop, 1, 0), 1, 5);

    // Each sum is what the file shows by itself plus what its copy shows. Thus the replicated
    // group gives 3 triangles and its copy 3 more. The loop has 1 of its own and two instances
    // that each hold a copy with 1.
    const struct {
        FltFile file;
        const char* reference;
        std::size_t triangles;
    } cases[] = {
        {instances, "main.flt", 2 + 2},
        {instances, "other.flt", 2 + 2},
        {replicated, "other.flt", 3 + 3},
        {nested, "main.flt", 2 + 2},
        {loop, "", 1 + 2},
    };
    for (const auto& c : cases) {
        for (const std::string folder : {"", "./"}) {
            FltFile file = c.file;
            if (*c.reference) file.external(folder + c.reference, ownPalette::none);
            EXPECT_EQ(database.load(file).triangles().size(), c.triangles) << folder << c.reference;
        }
    }
}

TEST(Instances, AreCompleteWhateverTheirDefinitionHolds) {
    const Database database;
    database.add("part.flt", FltFile().unitTriangle());
    FltFile file;
    file.push().external("part.flt");
    file.instanceDefinition(1).push().external("part.flt").translate({1, 0, 0}).pop();
    file.instanceDefinition(2).push().group().translate({10, 0, 0}).replicate(2).push();
    file.instanceReference(1).pop().pop();
    place(place(file, 1, 100), 2, 200).pop();
    // The direct reference stays at 0 and definition 1 adds 1 to its place, giving 101. Definition
    // 2 holds that instance three times in steps of 10, starting with no step, so at 200 it gives
    // 201, 211 and 221.
    EXPECT_THAT(placesOf(database.load(file)), ElementsAre(0, 101, 201, 211, 221));
}

TEST(Instances, ADefinitionWithoutARootTakesNothingFromOutside) {
    const FltFile starts[] = {
        FltFile().instanceDefinition(1),
        FltFile().instanceDefinition(1).push().pop(),
        FltFile().push().instanceDefinition(1).pop(),
        FltFile().instanceDefinition(1).push().external("lost.flt").pop(),
    };
    const Notices quiet;
    // Each file is taken as a copy, because the loop goes on to append to it.
    for (FltFile file : starts) {
        file.group().push().object().push().triangleObject("kept", {7, 0, 0}).pop().pop();
        // If a definition took the group that follows it as its content, the triangle would vanish
        // from 7 or turn up again near 100. Number 0 was not defined at all and must show nothing
        // either.
        EXPECT_THAT(placesOf(load(place(place(file, 1, 100), 0, 200))), ElementsAre(7));
    }
}

TEST(Instances, NumbersMustRiseAndStayInTheTable) {
    FltFile file;
    // A number that does not rise is replaced by the one after the last. So 3 after 5 becomes 6,
    // which is why reference 6 finds the triangle at x = 3 and reference 3 finds nothing. In the
    // same way 9 after 2047 becomes 2048, which is outside the table.
    for (const int number : {5, 3, 2048, 2047, 9}) {
        file.instanceDefinition(number).push().triangleObject("o", {double(number), 0, 0}).pop();
    }
    for (const int number : {5, 3, 6, 0, 2047, 2048, -1}) place(file, number, 0);

    const Notices notices;
    // Reference 0 shows nothing and, going by the notices listed below, is not reported.
    EXPECT_THAT(placesOf(load(file)), ElementsAre(5, 3, 2047));
    EXPECT_THAT(notices.texts(),
                ElementsAre("  instance def 2048 ignored, numbers must stay below 2048",
                            "  instance def 9 ignored, numbers must stay below 2048",
                            "  could not find instance ref 3", "  could not find instance ref 2048",
                            "  could not find instance ref -1"));
}

TEST(Replication, RepeatsOneNodeWithTheMatrixAppliedAgainAndAgain) {
    const auto replicated = [](int count) {
        FltFile file = FltFile().group().translate({4, 0, 0}).replicate(count);
        return load(file.push().unitTriangle().pop());
    };
    const Scene scene = replicated(3);
    // A count of 3 means three repeats beside the original, and the original is not moved by the
    // matrix.
    EXPECT_THAT(placesOf(scene), ElementsAre(0, 4, 8, 12));
    // The first and last copies are the same node, so replication costs matrices rather than
    // geometry.
    EXPECT_EQ(scene.all<kxGeode>().front(), scene.all<kxGeode>().back());
    EXPECT_THAT(placesOf(replicated(0)), ElementsAre(0));
    EXPECT_THAT(placesOf(replicated(-2)), ElementsAre(0));
}

TEST(Expansion, ATinyFileThatAsksForTooMuchFailsBeforeTheMemoryIsSpent) {
    const Database database;
    FltFile doubling = FltFile().instanceDefinition(0).push().triangleObject().pop();
    FltFile selfDoubling = FltFile().unitTriangle();
    FltFile switches, replications, sideBySide, faces;
    for (int i = 1; i <= 40; ++i) {
        // Every definition holds the one before it twice, so the last of the 40 stands for 2 to
        // the power of 40 triangles in a file of a few kilobytes.
        doubling.instanceDefinition(i).push().group().push().instanceReference(i - 1);
        doubling.instanceReference(i - 1).pop().pop();
        // Each reference to the file copies what has been built so far, so every one of them
        // doubles the scene.
        selfDoubling.external("main.flt");
        // Two masks that show the same child double the count at every nested level.
        switches.switchBead("s", {1, 1}).push();
    }
    switches.unitTriangle();
    for (int i = 0; i < 40; ++i) switches.pop();
    // A count of 32767 makes 32768 copies, and three nested levels make about 35 million million.
    // The line below puts 400 such groups side by side instead, for about 13 million.
    for (int i = 0; i < 3; ++i) replications.group().translate({1, 0, 0}).replicate(32767).push();
    for (int i = 0; i < 400; ++i) sideBySide.group().translate({1, 0, 0}).replicate(32767);
    faces.faceRecord().translate({1, 0, 0}).replicate(32767).push();
    faces.vertices(std::vector<FltVertex>(1000)).pop();

    std::vector<FltVertex> saw{{{0, -1, 0}}, {{99, -1, 0}}};
    // The upper edge runs back from x = 99 to 0 with y going up and down between 1 and 0. With the
    // two corners at the bottom this makes a concave outline of 102 points, to be repeated 32768
    // times.
    for (int i = 99; i >= 0; --i) saw.push_back({{1.0 * i, 1.0 * (i % 2), 0}});
    FltFile concave = FltFile().faceRecord().translate({0, 0, 1}).replicate(32767).push();
    concave.vertices(saw).pop();

    FltFile longNames = FltFile().instanceDefinition(0).push().group();
    longNames.longId(std::string(60000, 'x')).pop();
    // 25000 references to a node with a name of 60000 characters would take 1.5 GB if each copied
    // the name.
    for (int i = 0; i < 25000; ++i) longNames.instanceReference(0);

    FltFile paths;
    for (int i = 0; i < 900; ++i) paths.bead(92, 12, "path").push();
    // 13 nested switches of two masks give 8192 ways down, each below 900 nested beads, so over 7
    // million nodes if none were shared.
    for (int i = 0; i < 13; ++i) paths.switchBead("s", {1, 1}).push();
    for (int i = 0; i < 913; ++i) paths.pop();

    for (const FltFile& file : {doubling, selfDoubling, switches, replications, sideBySide, faces,
                                concave, longNames, paths}) {
        std::size_t whileConverting = 0;
        const std::size_t before = kxGetNumAllocations();
        // Keeps the allocation count of the latest callback, so the check below sees how much was
        // held during conversion and not after the clean-up.
        const ScopedNodeCallback watch([&](auto...) { whileConverting = kxGetNumAllocations(); });
        const Notices notices;
        EXPECT_FALSE(database.load(file));
        EXPECT_THAT(notices.texts(),
                    ElementsAre(testing::StartsWith("  database expands beyond 100"),
                                "  error converting main.flt, not loaded."));
        EXPECT_LT(whileConverting, before + 10000);
    }
}

TEST(Expansion, FilesCannotBeReadAgainWithoutEnd) {
    const Database database;
    const auto nameOf = [](int i) { return std::to_string(i) + ".flt"; };
    for (int i = 0; i < 40; ++i) {
        // The two references differ in the palettes they ask for, so one reading cannot serve
        // both. Over 40 files this would double up to 2 to the power of 40 readings, each with a
        // record of 65000 bytes to get through.
        FltFile file = FltFile().external(nameOf(i + 1), ownPalette::color);
        file.external(nameOf(i + 1), ownPalette::material).raw(record(88, 65000));
        database.add(nameOf(i), file);
    }
    database.add(nameOf(40), FltFile());
    const Notices notices;
    EXPECT_FALSE(database.load("0.flt"));
    EXPECT_TRUE(notices.contains("  database expands beyond"));
}

TEST(Expansion, WorkThatAFileAsksForAgainAndAgainIsPaidFor) {
    const Database database;
    FltFile dense, readAgain, missing, missingTooDeep, draped;
    for (int i = 0; i < 2000; ++i) dense.raw(record(2, 4));
    database.add("dense.flt", dense);
    // Each set of palettes is a conversion of its own, and a reading again.
    for (std::uint32_t own = 0; own < 8; ++own) readAgain.external("dense.flt", own << 29);
    for (int i = 0; i < 1000; ++i) missing.external(std::to_string(i));
    // Where a reference takes these too deep to be followed, they are searched for all the same.
    for (int level = 0; level < 999; ++level) missingTooDeep.group().push();
    for (int i = 0; i < 1000; ++i) missingTooDeep.external(std::to_string(i));
    // Puts 100 terrains under a face with 3001 copies, so the work lies in fitting each copy to
    // the ground and not in the size of the file.
    for (int i = 0; i < 100; ++i) draped.terrain(makeTerrain({.levels = 1, .origin = {0, 9}}));
    draped.group().adapter(1).push().faceRecord().translate({1, 0, 0}).replicate(3000).push();
    draped.vertices({{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}}).pop().pop();

    // Masks that share a child take little memory. These leave about 20,000 of the budget.
    FltFile spender = FltFile().instanceDefinition(0).push();
    spender.switchBead("s", std::vector(9992u, 1u)).push().group().push();
    for (int i = 1; i < 1000; ++i) spender.raw(record(2, 4));
    database.add("spender.flt", spender.pop().pop().pop());
    // The spender loads alone, and so does each asker further down. Only together do they go too
    // far, which shows that all files of one load draw on the same budget.
    EXPECT_TRUE(database.load("spender.flt"));
    for (const FltFile& file : {readAgain, missing, missingTooDeep, draped}) {
        const Notices notices;
        database.add("asker.flt", file);
        EXPECT_TRUE(database.load("asker.flt"));
        // The order matters: the spender has to use up most of the budget before the asker is
        // read.
        EXPECT_FALSE(database.load(FltFile().external("spender.flt").external("asker.flt")));
        EXPECT_TRUE(notices.contains("  database expands beyond"));
    }
}

TEST(Expansion, AMillionPlacedInstancesLoad) {
    FltFile file = FltFile().instanceDefinition(1).push().triangleObject().pop();
    file.group().translate({0, 2, 0}).replicate(999).push();
    file.group().translate({2, 0, 0}).replicate(999).push().instanceReference(1).pop().pop();
    // Tidying is off, so the scene is measured with its shared nodes as the loader built them.
    const ScopedMode asBuilt(mode::clean, 0);
    const Scene scene = load(file);
    kxBox box;
    kxuTravCalcBBox(scene.root(), &box);
    // 1000 by 1000 places stand 2 apart, so the last starts at 999 * 2 = 1998 and its triangle,
    // one unit wide, ends at 1999. The box shows this without a list of a million triangles.
    EXPECT_EQ(box.max, (kxVec3{1999, 1999, 0}));
}

TEST(Expansion, AChainOfInstancesCannotOverflowTheStack) {
    const auto chainOf = [](int definitions) {
        FltFile file = FltFile().instanceDefinition(0).push().triangleObject().pop();
        for (int i = 1; i <= definitions; ++i) {
            file.instanceDefinition(i).push();
            // Together with the push of the definition this is 991 levels, just within the limit
            // of 1000 for records. The depth tested here comes from instances placed inside one
            // another.
            for (int level = 0; level < 990; ++level) file.dof("d").push();
            file.instanceReference(i - 1);
            // Runs 991 times, for the 990 nested beads and the push of the definition itself.
            for (int level = 0; level <= 990; ++level) file.pop();
        }
        // The lambda returns by value, so the caller gets a copy and not a reference to the local
        // file.
        return place(file, definitions, 1);
    };
    const Notices notices;
    // Four definitions make about 4 * 990 = 3960 nested nodes, below the limit of 4000, and a
    // fifth brings that to 4950.
    EXPECT_EQ(load(chainOf(4)).triangles().size(), 1u);
    EXPECT_FALSE(load(chainOf(5)));
    EXPECT_THAT(notices.texts(), ElementsAre("  instances nest more than 4000 nodes deep",
                                             "  error converting main.flt, not loaded."));
}
