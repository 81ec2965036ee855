/*
 * Loads OpenFlight files built in memory and checks what comes of them when they are broken, cut
 * short, nested too deep or loaded repeatedly. A test chains calls on FltFile to append records in
 * order, passes the result to load or to a Database, and compares the triangles or outline of the
 * Scene with the notices captured meanwhile. Notices, ScopedNodeCallback and ScopedMode work by
 * scope, so each has to be declared before the load that it is to watch or change. The search path
 * and the pointers to the current and root file are process-wide, and tests here check that a load
 * leaves them as it should.
 */
#include <gmock/gmock.h>

#include "kx/file.h"
#include "libkxflt/common/wvFile.h"
#include "libkxflt/fltLoading.h"
#include "support/fltVariety.h"
#include "support/keyTableWriter.h"

using namespace support;
using testing::Contains;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

namespace {

// The first push and that of the group put the object at depth 2, and the two pops bring the file
// back to depth 0. Tests depend on this balance: one cuts into those pops, another adds a third.
FltFile nestedTriangle() {
    return FltFile().push().group("g").push().triangleObject("o").pop().pop();
}

// No level is popped, so whatever a caller appends stands at depth "levels". The starting file is
// taken by value and the caller's own copy stays unchanged.
FltFile nestedGroups(int levels, FltFile file = FltFile()) {
    for (int level = 0; level < levels; ++level) file.group().push();
    return file;
}

}  // namespace

TEST(Load, ABadFileGivesItsMessageAndDoesNotSpoilTheNext) {
    const Database database;
    const std::string good = nestedTriangle().bytes();
    database.add("good.flt", good);
    database.add("empty.flt", "");
    database.add("byte.flt", std::string(1, '\0'));
    database.add("text.flt", "This is no model.");
    database.add("cut.flt", good.substr(0, good.size() - 20));
    // A pop record is four bytes long, so taking off 6 removes the last pop and half of the one
    // before it. The reader is then still at depth 2, which is the depth the expected message
    // names.
    database.add("stub.flt", good.substr(0, good.size() - 6));
    // Storing a file under this name makes folder.flt itself a directory, so the search meets
    // something that exists but cannot be read as a file.
    database.add("folder.flt/good.flt", good);
    // Found, were its path not longer than the search can hold.
    const std::string far = std::string(250, 'x') + "/far.flt";
    // The name is 250 + 8 = 258 characters long even before a search folder is put in front of it.
    database.add(far, good);
    const std::string farReason = "  could not find " + far + ": path too long";
    const std::string farVerdict = "  file " + far + " not loaded.";

    // The table holds bare pointers, so the two strings built for the long path need names of
    // their own that outlive the loop.
    const struct {
        const char *name, *reason, *verdict;
    } cases[] = {
        {"missing.flt", "", "  file missing.flt not loaded."},
        {"empty.flt", "empty.flt is empty", "  file empty.flt not loaded."},
        {"byte.flt", "  invalid Flight header in /", "  file byte.flt not loaded."},
        {"text.flt", "  invalid Flight header in /", "  file text.flt not loaded."},
        {"cut.flt", "bailing out", "  error converting cut.flt, not loaded."},
        {"stub.flt", "depth 2, bailing out", "  error converting stub.flt, not loaded."},
        {"folder.flt", "  could not find folder.flt: is a directory",
         "  file folder.flt not loaded."},
        {far.c_str(), farReason.c_str(), farVerdict.c_str()},
    };
    for (const auto& c : cases) {
        const Notices notices;
        EXPECT_FALSE(database.load(c.name)) << c.name;
        EXPECT_THAT(notices.text(), HasSubstr(c.reason));
        // The verdict has to be the last notice, after whatever reason was given.
        EXPECT_EQ(notices.texts().back(), c.verdict);
        // A failed load must clear both globals, or the next load would start with a file that is
        // no longer being read.
        EXPECT_EQ(CurWvFile, nullptr);
        EXPECT_EQ(RootWvFile, nullptr);
        EXPECT_EQ(database.load("good.flt").triangles().size(), 1u) << c.name;
    }
}

TEST(Load, AnInvalidRecordEndsTheTopLevelAndFailsANestedOne) {
    // The length of a record is the 16-bit value at offset 2. Lengths 0 and 3 do not even cover
    // the four bytes of opcode and length, and 9000 runs past the end of the file. Record 67 is
    // varied in a further 32-bit value at offset 4, while its ordinary length stays a valid 8.
    const BigEndianBytes invalid[] = {
        record(0, 8),
        record(-5, 8),
        record(2, 8).put<std::uint16_t>(2, 0),
        record(2, 8).put<std::uint16_t>(2, 3),
        record(2, 8).put<std::uint16_t>(2, 9000),
        record(67, 8).put<std::int32_t>(4, 0),
        record(67, 8).put<std::int32_t>(4, -8),
        record(67, 8).put<std::int32_t>(4, 10),
        record(67, 8).put<std::int32_t>(4, 9000),
    };
    for (const BigEndianBytes& bytes : invalid) {
        const Notices notices;
        // The object before the bad record is kept and the triangle after it is dropped, hence one
        // triangle. At depth 0 the bad record acts as the end of the file.
        const Scene top =
            load(FltFile().inlineVertices().triangleObject().raw(bytes).unitTriangle());
        EXPECT_EQ(top.triangles().size(), 1u);
        EXPECT_THAT(notices.texts(),
                    ElementsAre(HasSubstr("  convTree(main.flt) unexpected record "),
                                "  invalid record at offset 0x1d8, depth 0, bailing out ..."));
        // One push deeper the same bytes fail the whole load, because the level they stand in was
        // not closed.
        EXPECT_FALSE(load(FltFile().push().raw(bytes).unitTriangle().pop()));
    }
}

TEST(Load, TheEndOfTheFileClosesWhateverIsOpen) {
    const FltFile start = FltFile().push().group().push().object().push().unitTriangle();
    const Notices notices;
    for (const int opener : {10, 19, 21, 122}) {
        // Each round appends to a fresh copy of the start, so the openers do not pile up.
        EXPECT_EQ(load(FltFile(start).raw(record(opener, 8))).triangles().size(), 1u) << opener;
    }
    EXPECT_EQ(load(FltFile(start).pop().raw(record(93, 32))).triangles().size(), 1u);
    // This third pop has no push to match. It ends the reading quietly, so the triangle behind it
    // does not count and one remains.
    EXPECT_EQ(load(nestedTriangle().pop().unitTriangle()).triangles().size(), 1u);
    EXPECT_EQ(notices.text(), "");
}

TEST(Load, NestingIsLimitedToAThousandLevelsThroughAllFiles) {
    const Notices notices;
    EXPECT_EQ(load(nestedGroups(1000).unitTriangle()).triangles().size(), 1u);
    EXPECT_EQ(notices.text(), "");

    FltFile faceInFace, pushesInObject = FltFile().object(), subfaces;
    for (int level = 0; level < 20000; ++level) {
        faceInFace.faceRecord().push().raw(record(53, 8));
        pushesInObject.push();
        subfaces.unitTriangle().pushSubface();
    }
    // Subfaces are no levels of the walk, but count as levels all the same.
    FltFile deepDecal = nestedGroups(2).unitTriangle();
    // Two groups and 4000 subfaces go past the limit only if both kinds are added up, as the
    // groups alone are far below it.
    for (int level = 0; level < 4000; ++level) deepDecal.pushSubface().unitTriangle();
    for (const FltFile& file :
         {nestedGroups(1001), faceInFace, pushesInObject, subfaces, deepDecal}) {
        const Notices ofThisFile;
        EXPECT_FALSE(load(file));
        // One notice is expected however many levels are open, so the levels being left must not
        // each report the failure again.
        EXPECT_EQ(ofThisFile.count("bailing out"), 1);
        EXPECT_THAT(ofThisFile.texts(),
                    Contains(testing::MatchesRegex("  records nest more than 1000 levels deep at "
                                                   "offset 0x[0-9a-f]+ of main.flt, bailing out "
                                                   "\\.\\.\\.")));
        EXPECT_EQ(ofThisFile.texts().back(), "  error converting main.flt, not loaded.");
    }

    const Database database;
    database.add("inner.flt", nestedGroups(600).unitTriangle());
    // Either file alone is within the limit, but 600 + 600 = 1200 levels are not. The inner file
    // is left out and the load still succeeds with the outer triangle.
    const Scene scene = database.load(nestedGroups(600).external("inner.flt").unitTriangle());
    EXPECT_EQ(scene.triangles().size(), 1u);
    EXPECT_EQ(notices.count("  references nest more than 1000 levels deep: inner.flt is left out "
                            "from offset 0x"),
              1);
}

TEST(Load, ReferencesThatNestTooDeepSayWhichFileIsLeftOut) {
    const Database database;
    // A file's size so far is the offset at which the next record appended to it will start, so
    // expected offsets follow the writer instead of being fixed numbers.
    const auto offsetOf = [](const FltFile& start) {
        char offset[32];
        std::snprintf(offset, sizeof offset, "0x%zx", start.bytes().size());
        return std::string(offset);
    };
    // Each file of the chain names the next at its depth 2, beside an object that opens depth 3.
    const auto nameOf = [](int i) { return std::to_string(i) + ".flt"; };
    FltFile link = FltFile().inlineVertices().push().group().push();
    for (int i = 0; i < 500; ++i) {
        database.add(nameOf(i), FltFile(link).triangleObject().external(nameOf(i + 1)).pop().pop());
    }
    // Here it is the reference that stands at the deepest level that may be followed.
    const std::string inner = database.add("inner.flt", FltFile().unitTriangle());
    FltFile deep = nestedGroups(1000).external("inner.flt").external("./inner.flt");
    // The file is now named three times at depth 1000, once as ./inner.flt, yet the table below
    // expects a single warning.
    database.add("deep.flt", deep.external("inner.flt"));
    database.add("deepest.flt", nestedGroups(999).external("inner.flt"));
    FltFile deepThenTop = nestedGroups(1000).external("inner.flt");
    // Popping all 1000 levels brings the second reference to the top, where it must be followed
    // although the same file was left out just before.
    for (int level = 0; level < 1000; ++level) deepThenTop.pop();
    database.add("deepThenTop.flt", deepThenTop.external("inner.flt"));

    // A file that nests too deep on its own is at fault wherever it is named from, but one that
    // does not is only left out where references take it beyond the limit.
    const FltFile inlined = FltFile().inlineVertices();
    database.add("tooDeep.flt", nestedGroups(1001, inlined).unitTriangle());
    database.add("namesTooDeep.flt", FltFile().external("tooDeep.flt"));
    // The second variable is copied before any subface is added, so both start from the same two
    // groups and triangle. The first ends at 2 + 990 = 992 levels, which fits alone but not below
    // the nine groups of namesDecal.flt. The second has 2 + 1000 = 1002 and is too deep by itself.
    FltFile decal = nestedGroups(2, inlined).unitTriangle(), tooDeepDecal = decal;
    for (int level = 0; level < 990; ++level) decal.pushSubface().unitTriangle();
    for (int level = 0; level < 1000; ++level) tooDeepDecal.pushSubface().unitTriangle();
    database.add("decal.flt", decal);
    database.add("tooDeepDecal.flt", tooDeepDecal);
    database.add("namesDecal.flt", nestedGroups(9).external("decal.flt"));
    database.add("namesTooDeepDecal.flt", FltFile().external("tooDeepDecal.flt"));
    const std::string decalAt = offsetOf(nestedGroups(2, inlined).unitTriangle());

    const std::string nest = "  references nest more than 1000 levels deep: ";
    const std::string records = "  records nest more than 1000 levels deep at offset ";
    // In the chain, 0.flt to 332.flt give one triangle each, so 333.flt is the first left out. Two
    // levels a file would let the chain run to about 500 files, so the references must use up
    // levels as well.
    const struct {
        const char* loaded;
        std::size_t triangles;
        std::vector<std::string> warnings;
        int readingsOfInner;
    } cases[] = {
        {"0.flt", 333, {nest + "333.flt is left out from offset " + offsetOf(link)}, 0},
        {"deep.flt", 0, {nest + "inner.flt is left out"}, 0},
        {"deepest.flt", 1, {}, 1},
        {"deepThenTop.flt", 1, {nest + "inner.flt is left out"}, 1},
        {"namesTooDeep.flt",
         0,
         {records + offsetOf(nestedGroups(1000, inlined)) + " of tooDeep.flt, bailing out ..."},
         0},
        {"namesDecal.flt", 2, {nest + "decal.flt is left out from offset " + decalAt}, 0},
        {"namesTooDeepDecal.flt",
         2,
         {records + decalAt + " of tooDeepDecal.flt, bailing out ..."},
         0},
    };
    for (const auto& c : cases) {
        // The notices about loading files are wanted here too, so the capture is set to the Info
        // level and the loop below picks out those at Notice level or more severe.
        const Notices notices(KxNotifyInfo);
        EXPECT_EQ(database.load(c.loaded).triangles().size(), c.triangles) << c.loaded;
        std::vector<std::string> warnings;
        for (const Notice& notice : notices.all()) {
            if (notice.level <= KxNotifyNotice) warnings.push_back(notice.text);
        }
        EXPECT_EQ(warnings, c.warnings) << c.loaded;
        EXPECT_EQ(notices.count("  loading file " + inner), c.readingsOfInner) << c.loaded;
    }
}

TEST(Load, TheSearchPathIsExtendedForTheLoadAndThenPutBack) {
    const TempDir folder;
    const std::string path = folder.write("a.flt", FltFile().bytes());
    std::string during;
    // The extended path exists only while a load runs, so it has to be read from inside the
    // callback.
    const ScopedNodeCallback watch([&](auto...) { during = kxGetFilePath(); });

    setenv("TXTPATH", "", 1);
    setenv("FLTEXTERNPATH", "", 1);
    kxFilePath(nullptr);
    EXPECT_TRUE(Scene::load(path));
    EXPECT_EQ(during, ":.:/usr/wv/Flt/Txt:");
    EXPECT_EQ(kxGetFilePath(), nullptr);

    setenv("TXTPATH", "/t", 1);
    setenv("FLTEXTERNPATH", "/x:/y", 1);
    kxFilePath("/mine");
    EXPECT_TRUE(Scene::load(path));
    // The caller's own path comes first, then the two fixed folders, then TXTPATH and
    // FLTEXTERNPATH in that order.
    EXPECT_EQ(during, "/mine:.:/usr/wv/Flt/Txt:/t:/x:/y");
    EXPECT_STREQ(kxGetFilePath(), "/mine");
}

TEST(Load, AFileOfNothingGivesAnEmptyGroupAndTheBannerComesOnce) {
    // This load uses up the banner, so the output captured below is empty whether or not another
    // test has loaded a file before.
    load(FltFile());
    const Notices notices(KxNotifyDebug);
    testing::internal::CaptureStdout();
    EXPECT_EQ(load(FltFile().push().group().pop()).outline(), "Group");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(notices.contains("  odd, root node has more than one child?"));
}

TEST(Load, LoadingAgainAndAgainLeavesNothingBehind) {
    const Database database;
    const Notices quiet;
    const ScopedNodeCallback receiver([](auto...) {});
    database.add("part.flt", nestedTriangle());

    FltFile file;
    const std::string sounds = KeyTableWriter(93).addText(1, 0, "a.wav").records();
    file.palette(BigEndianBytes().addBytes(sounds)).palette(BigEndianBytes().addBytes(sounds));
    file.push().instanceDefinition(1).push().triangleObject().pop();
    file.group().translate({1, 0, 0}).replicate(2).push().instanceReference(1).pop();
    file.external("part.flt").external("part.flt").external("lost.flt").external("lost.flt");
    file.dof("d").comment("text").bead(98, 280, "clip").switchBead("s", {1, 1}).push();
    file.lod("l", 0, 9).push().unitTriangle().pushSubface().popSubface().pop().pop();
    // The invalid record lies inside open levels, so the load fails with a scene partly built, and
    // all of that has to be released.
    const FltFile broken = FltFile(file).push().unitTriangle().raw(record(0, 4));

    // Whatever is allocated once and kept is allocated by this first load, so the count taken next
    // is a steady one.
    database.load(file);
    const std::size_t before = kxGetNumAllocations();
    // The replicated instance shows 3 times, the two references to part.flt add 2, and the
    // triangle under the switch counts once for each of its two masks: 3 + 2 + 2 = 7.
    EXPECT_EQ(database.load(file).triangles().size(), 7u);
    EXPECT_FALSE(database.load(broken));
    EXPECT_EQ(kxGetNumAllocations(), before);
}

TEST(Load, TheHierarchyReportIsRightToTheCharacter) {
    FltFile file;
    file.palette(record(102, 240)).push().dof("d").push().triangleObject().triangleObject().pop();
    file.switchBead("s", {1}).push().group("blink", 0x40000000).push().triangleObject().pop().pop();
    file.lod("near", 0, 5).translate({1, 0, 0}).push().dof("e").push().unitTriangle().pop().pop();
    file.unitTriangle().pushSubface().unitTriangle().put<std::uint8_t>(25, 2).popSubface();
    // The value at offset 24 is written to the first light only. Both are counted as read, but one
    // light source is expected in the scene.
    file.bead(101, 64, "sun").put<std::uint32_t>(24, 0x10000000).bead(101, 64, "unused").pop();

    const Notices notices(KxNotifyInfo);
    load(file);
    EXPECT_EQ(notices.texts().front(), "kxdLoadFile_flt: database main.flt");
    // Only the end of the text is compared, so nothing may be reported after the hierarchy, while
    // earlier notices are free to change.
    EXPECT_THAT(notices.text(), EndsWith(R"(

  OpenFlight hierarchy:
    DOFs:                      2
    Groups:                    1
    LODs:                      1
    Objects:                   3
    Switches:                  1
    Light sources:             2
  Zelvane hierarchy:
    DCSs:                      2
    Groups:                    1
    LODs:                      1
    Layers:                    1
    SCSs:                      1
    Sequences:                 1
    Switches:                  1
    Billboards:                1
    Geodes:                    5
    Light sources:             1
    Cleaned:                   7
)"));
}

TEST(Load, AFileCutOffAnywhereGivesASceneOrAMessage) {
    const Database database;
    const ScopedMode behaviors(flt::mode::behaviors, 1);
    const std::string whole = fltWithEverything().bytes();
    // The walk steps from record to record by the length each one states, so every record in the
    // sample must have a true, nonzero length.
    for (std::size_t record = 0; record < whole.size();) {
        const std::size_t length = readBigEndian<std::uint16_t>(&whole[record + 2]);
        // For a record of 8 bytes at offset 100 the cuts are at 100, 101 and 107: between records,
        // inside the header and one byte short of the end.
        for (const std::size_t cut : {record, record + 1, record + length - 1}) {
            const Notices notices;
            database.add("cut.flt", whole.substr(0, cut));
            const Scene scene = database.load("cut.flt");
            // Exactly one of the two must hold. A scene together with a failure message is as
            // wrong as no scene and no message.
            EXPECT_NE(bool(scene), notices.contains("not loaded.")) << cut;
        }
        record += length;
    }
}
