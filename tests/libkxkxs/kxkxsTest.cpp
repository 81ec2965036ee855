/*
 * Checks the loader of scene lists, text files whose keywords load models, place them and give
 * them shaders. The fixture makes a temporary folder the search path, and its load function writes
 * the text to a file there and loads it, so a test compares the resulting scene and the notices
 * with the text. Much of it concerns failures: a list stops at the first one and keeps what it had
 * built. The rest covers the limits on lists that name other lists, by inclusion of themselves,
 * depth, number and size.
 */
#include <sys/resource.h>

#include <limits>
#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kx/file.h"
#include "kx/selectors.h"
#include "kx/shader.h"
#include "kx/transforms.h"
#include "support/fltFile.h"
#include "support/notices.h"
#include "support/scene.h"
#include "support/studioFile.h"
#include "support/tempDir.h"

namespace {

using namespace support;
using testing::ElementsAre;

const std::string parseFailure = "kxdLoadFile_kxs: failed to parse entire file.\n";

std::string loadFailure(const std::string& name) {
    return "kxdLoadFile_kxs: unable to load file \"" + name + "\".\n";
}

std::string repeated(const std::string& text, int times) {
    std::string result;
    while (times-- > 0) result += text;
    return result;
}

class SceneList : public testing::Test {
protected:
    SceneList() {
        kxFilePath(folder.path().c_str());
        folder.write("a.3ds", StudioFile().mesh(studioTriangle("o", "m", 1)).str());
        folder.write("matt", "");
        folder.write("gloss", "");
    }
    // The search path belongs to the whole process, so it must not go on naming a folder that is
    // about to be deleted.
    ~SceneList() override { kxFilePath(nullptr); }

    Scene load(const std::string& text) {
        // Clearing first means that the notices hold only those of the latest load.
        notices.clear();
        folder.write("scene.kxs", text);
        return Scene::load("scene.kxs");
    }

    static std::string listName(int number) { return std::to_string(number) + ".kxs"; }

    const TempDir folder;
    Notices notices{KxNotifyWarning};
};

TEST_F(SceneList, ModelsOfAnyFormatArePlacedByEachTransformInTurn) {
    folder.write("b.flt", FltFile().push().triangleObject("o", {1, 0, 0}).pop().bytes());
    // Transforms add up until a reset, each applied after the earlier ones: (1, 0, 0) is moved to
    // (2, 0, 0), turned to (0, 2, 0), then scaled by 2, 3 and -1 to (0, 6, 0). After the reset
    // only the new translation counts, giving (1, 0, 5). Blanks are needed neither after a keyword
    // nor between numbers that a sign separates.
    const Scene scene = load(
        "  model a.3ds\n"
        "translate 1 0 0 model b.flt\r\n"
        "\trotate 90 0 0 1 modela.3ds\n"
        "scale2 +.3e1-1model b.flt\n"
        "resetxformtranslate 0 0\n5 model a.3ds\n");
    std::vector<kxVec3> firstCorners;
    for (const Triangle& t : scene.triangles()) firstCorners.push_back(t.corners[0].position);
    EXPECT_EQ(firstCorners,
              (std::vector<kxVec3>{{1, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 6, 0}, {1, 0, 5}}));
    EXPECT_EQ(notices.text(), "");
}

TEST_F(SceneList, NumbersAreReadAsFarAsTheScanFormatReadsThem) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // An exponent may lack its digits, and a number may run into the next keyword.
    const struct {
        const char* numbers;
        std::optional<kxVec3> translation;  // none where the list stops at them
    } cases[] = {
        {"1e 0 0 ", kxVec3{1, 0, 0}},
        {"3e+ -.5e 1.e-", kxVec3{3, -0.5f, 1}},
        {"0x. 0x.8 0x1p", kxVec3{0, 0.5f, 1}},
        {"0x1p3 +0X1.8P1 -1e-2 ", kxVec3{8, 3, -0.01f}},
        {"inf -INFINITY\n\t1.5e3 ", kxVec3{infinity, -infinity, 1500}},
        {"nan(1) 0 0 ", std::nullopt},
        {"infinit 0 0 ", std::nullopt},
        {"0x 0 0 ", std::nullopt},
        {". 0 0 ", std::nullopt},
        {"- 1 0 0 ", std::nullopt},
        {"1,5 0 0 ", std::nullopt},
    };
    for (const auto& c : cases) {
        const Scene scene = load(std::string("translate ") + c.numbers + "model a.3ds");
        const auto placements = scene.all<kxSCS>();
        std::optional<kxVec3> translation;
        // The fourth row of the matrix holds the translation. Without exactly one placement the
        // result stays empty, as expected where the list stopped before its model.
        if (placements.size() == 1) translation = placements[0]->getMat().getRow(3);
        EXPECT_EQ(translation, c.translation) << c.numbers;
        const std::vector<std::string> failures{parseFailure};
        EXPECT_EQ(notices.texts(), c.translation ? std::vector<std::string>{} : failures)
            << c.numbers;
    }
}

TEST_F(SceneList, AShaderIsLoadedOnceAndHoldsUntilTheNextOrAReset) {
    const std::size_t allocations = kxGetNumAllocations();
    {
        const Scene scene = load(
            "shader matt model a.3ds model a.3ds shader gloss model a.3ds "
            "resetshader model a.3ds shader matt model a.3ds shader ./gloss");
        std::vector<kxShader*> shaders;
        for (const kxGeode* geode : scene.all<kxGeode>()) {
            shaders.push_back(kxGetShaderManager()->getResolvedShader(geode));
        }
        // The fifth model gets the same pointer as the first: naming "matt" again after a reset
        // does not load it a second time.
        ASSERT_THAT(shaders, ElementsAre(testing::NotNull(), shaders.at(0), testing::NotNull(),
                                         nullptr, shaders.at(0)));
        EXPECT_STREQ(shaders[0]->getName(), "matt");
        EXPECT_STREQ(shaders[2]->getName(), "gloss");
    }
    EXPECT_EQ(kxGetNumAllocations(), allocations);
}

TEST_F(SceneList, AFailureKeepsWhatCameBeforeItWithShadersUnresolved) {
    // A name that would be found, were it not too long.
    const std::string tooLong = repeated("./", 518) + "matt";
    const struct {
        std::string text, message;
    } cases[] = {
        {"model absent.3ds model a.3ds", loadFailure("absent.3ds")},
        {"shader absent model a.3ds", loadFailure("absent")},
        {"shader " + tooLong + " model a.3ds", loadFailure(tooLong)},
        {"rotate 90 0 1 model a.3ds", parseFailure},
        {"Model a.3ds", parseFailure},
        {"model \n", parseFailure},
        {std::string("\0model a.3ds", 12), parseFailure},
    };
    for (const auto& c : cases) {
        // The valid start gives each case something to keep: one placed model with its shader.
        const Scene scene = load("shader matt model a.3ds " + c.text);
        ASSERT_EQ(scene.outline(), "Group(SCS(Geode:a.3ds))") << c.text;
        EXPECT_THAT(notices.texts(), ElementsAre(c.message));
        EXPECT_NE(kxGetShaderManager()->getAppliedShader(scene.find("a.3ds")), nullptr);
        // Shaders are resolved only once the whole list has been read, so after a failure the
        // shader is applied to the node but not resolved.
        EXPECT_EQ(kxGetShaderManager()->getResolvedShader(scene.find("a.3ds")), nullptr);
    }
    load("shader " + repeated("./", 517) + "gloss");
    EXPECT_EQ(notices.text(), "");
}

TEST_F(SceneList, AnEmptyListIsAnEmptyGroupAndWhiteSpaceAloneIsAnError) {
    EXPECT_EQ(load("").outline(), "Group");
    EXPECT_EQ(notices.text(), "");
    EXPECT_EQ(load(" \n").outline(), "Group");
    EXPECT_THAT(notices.texts(), ElementsAre(parseFailure));
}

TEST_F(SceneList, AListThatIsNotFoundGivesNoNodeAndSaysWhy) {
    // The folder name of 250 characters is itself allowed by common file systems; it is the path
    // as a whole that is too long for the loader.
    const std::string tooDeep = folder.write(std::string(250, 'x') + "/far.kxs", "");
    // Makes "folder.kxs" a directory, although its name looks like that of a list.
    folder.write("folder.kxs/scene.kxs", "");
    const struct {
        std::string name, why;
    } cases[] = {
        {"absent.kxs", ""},
        {tooDeep, ": path too long"},
        {"folder.kxs", ": is a directory"},
    };
    for (const auto& c : cases) {
        notices.clear();
        EXPECT_FALSE(Scene::load(c.name));
        EXPECT_THAT(notices.texts(), ElementsAre("kxdLoadFile_kxs: Could not find file \"" +
                                                 c.name + "\"" + c.why + "\n"));
    }
    // What a list names says why for itself, and the list then stops there.
    EXPECT_EQ(load("model a.3ds model " + tooDeep + " model a.3ds").outline(),
              "Group(SCS(Geode:a.3ds))");
    EXPECT_THAT(notices.texts(), ElementsAre("kxdLoadFile_kxs: Could not find file \"" + tooDeep +
                                                 "\": path too long\n",
                                             loadFailure(tooDeep)));
}

TEST_F(SceneList, AListThatCannotBeOpenedIsAnEmptyGroup) {
    ASSERT_TRUE(load("model a.3ds"));
    rlimit usual;
    getrlimit(RLIMIT_NOFILE, &usual);
    // With a limit of 0 no file can be opened, while the list can still be found by its path. The
    // hard limit stays as it is, since an unprivileged process could not raise it again.
    const rlimit noFiles{0, usual.rlim_max};
    setrlimit(RLIMIT_NOFILE, &noFiles);
    const Scene scene = Scene::load("scene.kxs");
    // Restored before the checks, so that anything they do can open files again.
    setrlimit(RLIMIT_NOFILE, &usual);

    EXPECT_EQ(scene.outline(), "Group");
    EXPECT_THAT(notices.texts(), ElementsAre("kxdLoadFile_kxs: unable to read file \"" +
                                             folder.path() + "/scene.kxs\"\n"));
}

TEST_F(SceneList, AListThatIncludesItselfCannotLoadThatModel) {
    // A different spelling of the path or a loader suffix must not hide that it is the same list.
    for (const std::string name : {"scene.kxs", "./scene.kxs", "scene.kxs.lodfix"}) {
        EXPECT_EQ(load("model a.3ds model " + name + " model a.3ds").outline(),
                  "Group(SCS(Geode:a.3ds))");
        EXPECT_THAT(notices.texts(),
                    ElementsAre(testing::HasSubstr("includes itself"), loadFailure(name)));
    }

    folder.write("other.kxs", "model a.3ds model scene.kxs");
    // Naming one list twice in a row is allowed, as the first reading has ended by then. Each adds
    // its triangle and then fails on "scene.kxs", hence two of both.
    EXPECT_EQ(load("model other.kxs model other.kxs").triangles().size(), 2u);
    EXPECT_EQ(notices.count(loadFailure("scene.kxs")), 2);
}

TEST_F(SceneList, ListsNestOnlySoDeep) {
    for (int i = 1; i < 40; ++i) {
        // The suffixes, 140 to a name, do not count as levels of nesting.
        folder.write(listName(i), "model " + listName(i + 1) + repeated(".lodfix", 140));
    }
    // The scene places list 1, list 1 places list 2, and so on up to list 31; list 32 is refused,
    // which leaves 31 placements.
    EXPECT_EQ(load("model 1.kxs").all<kxSCS>().size(), 31u);
    EXPECT_EQ(notices.count("\"32.kxs\" is nested too deeply"), 1);
}

TEST_F(SceneList, ListsThatMultiplyEachOtherAreCutShortAndTheNextLoadStartsAfresh) {
    // Each list names the next one twice, so the number of readings doubles with each level and
    // would pass 2^29 at the bottom.
    for (int i = 1; i < 30; ++i)
        folder.write(listName(i), repeated(" model " + listName(i + 1), 2));
    folder.write("30.kxs", "");
    EXPECT_NEAR(load("model 1.kxs").all<kxSCS>().size(), 100'000, 100);
    EXPECT_TRUE(notices.contains("is repeated too often"));

    // Here the amount of text counts: with a mebibyte at the bottom the load is cut far earlier
    // than by the number of models.
    folder.write("30.kxs", "resetxform" + std::string(1 << 20, ' '));
    EXPECT_LT(load("model 1.kxs").all<kxSCS>().size(), 200u);

    // The first reading is free, and sixteen more fill a gibibyte.
    folder.write("heavy.probe", "");
    folder.write("30.kxs", "model heavy.probe");
    // Lists 25 to 29 double five times and ask for the model 2^5 = 32 times, of which 17 are
    // granted.
    EXPECT_EQ(load("model 25.kxs").all<kxLOD>().size(), 17u);

    folder.write("30.kxs", "");
    // 1 + 2 + 4 + 8 = 15 placements, all of them made and without a notice, so what the earlier
    // loads used up is not held against this one.
    EXPECT_EQ(load("model 27.kxs").all<kxSCS>().size(), 15u);
    EXPECT_EQ(notices.text(), "");
}

TEST_F(SceneList, ALongListIsReadToItsEnd) {
    const Scene scene = load(repeated("translate 1 0 0\n", 300'000) + "model a.3ds");
    // 300,000 steps of 1 plus the model's own corner at 1. A float holds whole numbers of this
    // size exactly, so the sum can be compared without a tolerance.
    EXPECT_EQ(scene.bounds().min.x, 300'001);
}

}  // namespace
