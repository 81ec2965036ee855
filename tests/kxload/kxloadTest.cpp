/*
 * Runs the kxload program on files written to temporary folders and checks its exit status, its
 * output and its error text. Each test makes its own folder, so nothing carries over between them;
 * files are named by full path or found through --path. The status is 0 when all went well, 1 when
 * a file or the output failed, and 2 when the command line is wrong. The arguments pass through a
 * shell, which is why some tests quote names or redirect the output.
 */
#include <sys/stat.h>

#include <filesystem>

#include <gmock/gmock.h>

#include "support/command.h"
#include "support/fltFile.h"
#include "support/rgbImage.h"
#include "support/spherePatchFile.h"
#include "support/studioFile.h"
#include "support/tempDir.h"

namespace {

using namespace support;
using namespace std::string_literals;
using testing::EndsWith;
using testing::HasSubstr;

TEST(Kxload, PrintsTheTreeAndTheSummaryOfEveryPath) {
    const TempDir dir;
    const Outcome outcome = runKxload("--frames 2 --eye 10,-20.5,30 " + dir.write("a.probe", ""));
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.errors, "");
    // The geode hangs below the LOD twice, directly and through the DCS, and counts once for each
    // path: 2 + 2 triangles. The bounds join both places, so x ends at 1 + 10 = 11 and z at 2 + 32
    // = 34, while the smallest x, -1, comes from the copy that is not moved. In a raw string \x0a
    // stays four characters, the form in which kxload prints a line break within a name.
    EXPECT_EQ(outcome.output, R"(kxLOD "init1" ranges=0,50 center=0,0,0
  kxGeode "two\x0alines" geosets=3 triangles=2 lines=1 points=1
  kxDCS translation=10,-20.5,32
    kxGeode "two\x0alines" geosets=3 triangles=2 lines=1 points=1
summary: nodes=4 triangles=4 lines=2 points=2 terrain=0 min=-1,-20.5,0 max=11,1,34
)");
}

// With no point to start from, the bounds must not show the start values of an empty box. This
// file is as empty as a.probe above, so the name decides which scene a .probe gives.
TEST(Kxload, ASceneWithoutGeometryIsBoundedByZeros) {
    const TempDir dir;
    EXPECT_EQ(runKxload(dir.write("empty.probe", "")).output,
              "kxGroup\nsummary: nodes=1 triangles=0 lines=0 points=0 terrain=0 min=0,0,0 "
              "max=0,0,0\n");
}

// A replicate count is the number of copies beside the original: 30000 * 4 placements of 16000
// points make 1920000000. The points fill x from 0 to 99 and y from 0 to 159, and the inner matrix
// is a quarter turn about z with a step of 1 up, so the turned copies reach 159 on both sides in x
// and y. The highest z is 29999 + 3 = 30002.
TEST(Kxload, SumsUpManyPlacementsOfALargeShapeWithoutGoingOverItEachTime) {
    std::vector<FltVertex> lights;
    // The integer remainder and quotient give the column and the row; multiplying by 1.0 then
    // makes doubles, as braces do not allow narrowing from int.
    for (int i = 0; i < 16000; ++i) lights.push_back({.position{i % 100 * 1.0, i / 100 * 1.0, 0}});
    FltFile file = FltFile().group().translate({0, 0, 1}).replicate(29999).push();
    file.group().matrix({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1}).replicate(3).push();
    file.lightPoint(lights).pop().pop();

    const TempDir dir;
    EXPECT_THAT(runKxload("--summary " + dir.write("a.flt", file.bytes())).output,
                HasSubstr("points=1920000000 terrain=0 min=-159,-159,0 max=159,159,30002\n"));
}

TEST(Kxload, GoesOnBehindAFileThatFailsAndThenReportsIt) {
    const TempDir dir;
    dir.write("a.probe", "");
    dir.write("a.unknown", "");
    // The option stands behind the files and still holds for them, and a folder in it that does
    // not exist is passed over.
    const Outcome outcome =
        runKxload("--summary absent.probe a.unknown a.probe --path /nowhere:" + dir.path());
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output,
              "summary: nodes=4 triangles=4 lines=2 points=2 terrain=0 min=-1,0,0 max=1,1,2\n");
    EXPECT_THAT(outcome.errors, HasSubstr("could not load absent.probe: no such file\n"));
    EXPECT_THAT(outcome.errors, HasSubstr("no loader for the extension of \"a.unknown\""));
}

// Writing to /dev/full fails with "no space left", though opening it works. The exact comparison
// also demands that the message comes once, even for two files.
TEST(Kxload, OutputThatCannotBeWrittenIsAFailure) {
    const TempDir dir;
    const std::string file = dir.write("a.probe", "");
    for (const std::string& arguments : {file, file + " " + file, "--help"s}) {
        const Outcome outcome = runKxload(arguments + " >/dev/full");
        EXPECT_EQ(outcome.status, 1) << arguments;
        EXPECT_EQ(outcome.errors, "kxload: could not write the output: No space left on device\n");
    }
}

TEST(Kxload, SaysWhyAFileThatIsThereIsNotLoaded) {
    const TempDir dir;
    // Writing a file inside makes folder.flt itself a directory.
    dir.write("folder.flt/a.flt", "");
    // Opening a pipe to read waits for a writer, and none comes here, so kxload has to look at the
    // kind of file before opening it or the test would hang.
    ASSERT_EQ(mkfifo((dir.path() + "/pipe.flt").c_str(), 0600), 0);
    // One link leads to itself, the next two lead to each other, and the last leads to nothing,
    // which counts as a missing file and not as a loop.
    std::filesystem::create_symlink("loop.flt", dir.path() + "/loop.flt");
    std::filesystem::create_symlink("pong.flt", dir.path() + "/ping.flt");
    std::filesystem::create_symlink("ping.flt", dir.path() + "/pong.flt");
    std::filesystem::create_symlink("missing.flt", dir.path() + "/dangling.flt");
    // At 304 characters the name is longer than the 255 that Linux file systems usually allow for
    // one name.
    const std::string tooLong = std::string(300, 'x') + ".flt";
    const std::string loops = "too many levels of symbolic links\n";
    const struct {
        std::string name, message;
    } cases[] = {
        {"folder.flt", "kxload: could not load folder.flt: is a directory\n"},
        {"pipe.flt", "kxload: could not load pipe.flt: is not a regular file\n"},
        {tooLong, "kxload: could not load " + tooLong + ": path too long\n"},
        {"loop.flt", "  could not find loop.flt: " + loops +
                         "warning:   file loop.flt not loaded.\n"
                         "kxload: could not load loop.flt: " +
                         loops},
        {"ping.flt", "kxload: could not load ping.flt: " + loops},
        {"dangling.flt", "kxload: could not load dangling.flt: no such file\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = runKxload("--summary " + c.name + " --path " + dir.path());
        EXPECT_EQ(outcome.status, 1) << c.name;
        EXPECT_THAT(outcome.errors, HasSubstr(c.message));
    }
}

/// A path of exactly `length` characters in `folder`, ending in `extension`.
std::string pathOfLength(const std::string& folder, std::size_t length,
                         std::string_view extension) {
    // A single name may not be that long, so the length is made up of folders of 199 characters
    // and a slash. With "/tmp/abc/" (9 characters), ".flt" and a length of 511, two folders bring
    // the path to 409, and 98 times 'y' fill the rest. The folder must be shorter than the length
    // asked for.
    std::string path = folder + "/";
    while (path.size() + extension.size() + 200 < length) path += std::string(199, 'x') + "/";
    return path + std::string(length - path.size() - extension.size(), 'y') +
           std::string(extension);
}

TEST(Kxload, SaysWhereALoaderCannotHoldThePathOfAFileThatIsThere) {
    const TempDir dir;
    const struct {
        std::string extension, bytes;
        // The greatest path length, in characters, that still loads.
        std::size_t longest;
        bool warns;  ///< whether the loader's own warning gives the reason too
    } loaders[] = {
        {".flt", FltFile().bytes(), 255, true},
        {".3ds", StudioFile().mesh(studioTriangle("t", "")).str(), 511, false},
        {".kxs", "", 255, true},
    };
    for (const auto& loader : loaders) {
        // One below the limit, the limit itself and one above, so that a limit off by one shows.
        for (const std::size_t length : {loader.longest - 1, loader.longest, loader.longest + 1}) {
            const std::string file = pathOfLength(dir.path(), length, loader.extension);
            // The folder writes names relative to itself, so its own path and the slash are cut
            // off.
            dir.write(file.substr(dir.path().size() + 1), loader.bytes);
            const Outcome outcome = runKxload("--summary " + file);
            if (length <= loader.longest) {
                EXPECT_EQ(outcome.status, 0) << loader.extension << " " << length;
                continue;
            }
            // The loader's warning, where it gives one, then kxload's line.
            const std::string line = "kxload: could not load " + file + ": path too long\n";
            EXPECT_EQ(outcome.status, 1) << loader.extension;
            // This has to stop the test on a mismatch, since the subtraction below needs errors at
            // least as long as the line.
            ASSERT_THAT(outcome.errors, EndsWith(line)) << loader.extension;
            const std::string before =
                outcome.errors.substr(0, outcome.errors.size() - line.size());
            if (loader.warns) {
                EXPECT_THAT(before, HasSubstr(": path too long")) << loader.extension;
            } else {
                // This loader gives no reason itself, so kxload's line must be all there is.
                EXPECT_EQ(before, "") << loader.extension;
            }
        }
    }
}

TEST(Kxload, SaysThatAFileMayNotBeRead) {
    const TempDir dir;
    // Another user must be able to enter the folder; otherwise the refusal would come from there
    // and not from the file.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string file = dir.write("secret.flt", FltFile().bytes());
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    // Permission bits do not stop root, so a test run as root would read the file all the same.
    const Outcome outcome = runKxloadUnprivileged(file);
    // These are the shell's statuses for a program that cannot be run or is not found.
    if (outcome.status == 126 || outcome.status == 127) {
        GTEST_SKIP() << "the user nobody may not run this build's kxload";
    }
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.errors, HasSubstr("could not load " + file + ": permission denied\n"));
}

TEST(Kxload, SearchesTheFolderWhereAFileWasFoundAndSaysAsMuchAsAskedFor) {
    const TempDir dir;
    dir.write("town/a.probe", "");
    // The list names a.probe without its folder, and --path gives only the folder above, so it is
    // found only if the list's own folder is searched.
    dir.write("town/list.kxs", "model a.probe");
    const Outcome outcome = runKxload("--notify 4 town/list.kxs.lodfix --path " + dir.path());
    EXPECT_THAT(outcome.output, HasSubstr("summary: nodes=6 "));
    EXPECT_THAT(outcome.errors, HasSubstr("Fixing LOD"));
}

TEST(Kxload, FindsWhatLiesBesideAFileWhateverItsFolderIsCalled) {
    const TempDir dir;
    // A colon separates the folders of a search path, so this name cannot simply be put into one.
    const std::string folder = dir.path() + "/site:a";
    dir.write("site:a/ref.flt", FltFile().push().triangleObject("o", {5, 0, 0}).pop().bytes());
    dir.write("site:a/t.rgb", RgbImage::filled(2, 2, {9}).verbatim());
    dir.write("site:a/t.rgb.attr", FltTextureAttributes().bytes().str());
    const std::vector<FltVertex> corners{{.position = {0, 0, 0}, .uv = {{0, 0}}},
                                         {.position = {1, 0, 0}, .uv = {{1, 0}}},
                                         {.position = {0, 1, 0}, .uv = {{0, 1}}}};
    // The scene needs both neighbours: without t.rgb the output lacks the texture, and without
    // ref.flt it has one triangle and ends at x = 1, not 6.
    FltFile main = FltFile().texture(0, "t.rgb").push().object().push();
    main.face(corners, {.texture = 0}).pop().external("ref.flt").pop();
    dir.write("site:a/main.flt", main.bytes());
    dir.write("site:a/list.kxs", "model main.flt");

    // The same scene directly, through a list, and through an extension added to the name.
    for (const std::string name : {"main.flt", "list.kxs", "main.flt.lodfix"}) {
        const Outcome outcome = runKxload("'" + folder + "/" + name + "'");
        EXPECT_EQ(outcome.status, 0) << name;
        EXPECT_EQ(outcome.errors, "") << name;
        EXPECT_THAT(outcome.output, HasSubstr("texture=\"t.rgb\""));
        EXPECT_THAT(outcome.output,
                    HasSubstr(" triangles=2 lines=0 points=0 terrain=0 min=0,0,0 max=6,1,0\n"));
    }
    // A loader may find under another name what kxload did not: a .spherepatch3 loader falls back
    // on the older extensions, and its clip texture lies beside the file that it finds.
    dir.write("site:a/globe.ct", clipTextureFile(1 << 20));
    dir.write("site:a/old.spherepatch2", spherePatchFile({{.tex = "globe.ct"}}));
    // Only old.spherepatch2 exists. A message that names globe.ct would mean that the folder of
    // the file actually found was not searched.
    const Outcome older = runKxload("--summary '" + folder + "/old.spherepatch3'");
    EXPECT_EQ(older.status, 0);
    EXPECT_THAT(older.errors, Not(HasSubstr("globe.ct")));

    // A file that is not there has nothing beside it to lose.
    const std::string lost = dir.path() + "/lost:site/main.flt";
    // The exact text shows that nothing is said about the folder, although its name holds a colon.
    EXPECT_EQ(runKxload("'" + lost + "'").errors, "warning:   file " + lost +
                                                      " not loaded.\nkxload: could not load " +
                                                      lost + ": no such file\n");
}

int occurrences(const std::string& text, const std::string& part) {
    int found = 0;
    // Goes on one character after each match, so overlapping ones count too: "aa" is found twice
    // in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
}

TEST(Kxload, AFolderTakesOneDescriptorHoweverItIsSpeltAndAFileThatNeedsNoneIsNotLostForThem) {
    const TempDir dir;
    const std::string reference = FltFile().push().triangleObject("o", {5, 0, 0}).pop().bytes();
    const std::string main = FltFile().push().external("ref.flt").pop().bytes();
    // The triangle comes from ref.flt alone, so this line appears only if the reference was found.
    const std::string withReference =
        "summary: nodes=1 triangles=1 lines=0 points=0 terrain=0 min=5,0,0 max=6,1,0\n";
    const auto writeFolder = [&](const std::string& name) {
        dir.write(name + "/ref.flt", reference);
        return dir.write(name + "/main.flt", main);
    };
    constexpr int files = 70;  // more than the process may have open

    writeFolder("site:a");
    std::string spellings;
    for (int i = 0; i < files; ++i) {
        std::string dots;
        // Makes 70 different spellings of one folder: i = 4 gives "././site:a" and i = 5
        // "././site:a/.". If each spelling took its own descriptor, 64 would not do.
        for (int j = 0; j < i / 2; ++j) dots += "./";
        spellings += " '" + dir.path() + "/" + dots + "site:a" + (i % 2 ? "/." : "") + "/main.flt'";
    }
    const Outcome spelt = runKxloadWithDescriptors(64, "--summary" + spellings);
    EXPECT_EQ(spelt.status, 0);
    EXPECT_EQ(spelt.errors, "");
    EXPECT_EQ(occurrences(spelt.output, withReference), files);

    std::string folders;
    // Now the folders really differ, and each has a colon, so the descriptors run out before the
    // last.
    for (int i = 0; i < files; ++i)
        folders += " '" + writeFolder("site:" + std::to_string(i)) + "'";
    // This folder has no colon and needs no descriptor, so it must still find its reference
    // although it comes last.
    const Outcome many =
        runKxloadWithDescriptors(64, "--summary" + folders + " " + writeFolder("plain"));
    EXPECT_EQ(many.status, 0);
    EXPECT_THAT(many.output.substr(many.output.find("summary:")),
                testing::StartsWith(withReference));
    EXPECT_THAT(many.output, EndsWith(withReference));
    // Each file still gives a scene; those whose folder is not searched only lack the reference.
    EXPECT_EQ(occurrences(many.output, "summary:"), files + 1);
    EXPECT_THAT(many.errors, HasSubstr("kxload: the folder of " + dir.path() +
                                       "/site:69/main.flt is not searched: too few file "
                                       "descriptors are left to stand in for its name, which "
                                       "holds ':'\n"));
    EXPECT_THAT(many.errors, testing::Not(HasSubstr("could not")));
}

TEST(Kxload, TakesWhatFollowsTwoDashesForFiles) {
    const TempDir dir;
    // Both names look like options. Were "--help.probe" taken for one, the summary would not
    // appear twice.
    dir.write("-a.probe", "");
    dir.write("--help.probe", "");
    const Outcome outcome =
        runKxload("--summary --path " + dir.path() + " -- -a.probe --help.probe");
    const std::string summary =
        "summary: nodes=4 triangles=4 lines=2 points=2 terrain=0 min=-1,0,0 max=1,1,2\n";
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, summary + summary);
}

// No file is written here, and none is needed: the command line is judged first, as a missing file
// would give status 1. The cases cover no file at all, an unknown option, a missing or malformed
// value, a value out of range, and an eye with too few, too many or non-finite numbers.
TEST(Kxload, AWrongCommandLineGivesTheUsageAndStatusTwo) {
    for (const char* arguments :
         {"", "--summary", "--", "--summary --", "-a.probe", "--what a.probe", "a.probe --frames",
          "--frames -1 a.probe", "--frames 1x a.probe", "--notify 6 a.probe", "--mode 26 a.probe",
          "--mode 26= a.probe", "--eye 1,2 a.probe", "--eye 1,2,3,4 a.probe",
          "--eye nan,0,0 a.probe"}) {
        const Outcome outcome = runKxload(arguments);
        EXPECT_EQ(outcome.status, 2) << arguments;
        EXPECT_THAT(outcome.errors, HasSubstr("usage: kxload")) << arguments;
    }
    // Usage that was asked for goes to the output with status 0, not to the errors.
    const Outcome help = runKxload("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.output, HasSubstr("usage: kxload"));
}

}  // namespace
