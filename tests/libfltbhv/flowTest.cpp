/*
 * Checks how values travel through the link graph when drivers step. A test builds a palette of
 * drivers, formulas and beads; `showing` links one of them to bead a, reads the palette into a
 * graph and gives a context, and `run` steps it and takes what the bead has received. The order in
 * which arcs are added matters in several tests, because a step serves them in that order. The
 * last test leaves the graph aside and checks casts of link data.
 */
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "fakeScene.h"
#include "libfltbhv/lnkEdit.h"
#include "libfltbhv/lnkEval.h"
#include "libfltbhv/lnkQuery.h"
#include "libfltbhv/lnkTrav.h"
#include "support/tempDir.h"

namespace {

using testing::IsEmpty;
using Key = support::BehaviorPalette::Key;
using Values = std::vector<float>;

class Flow : public EngineTest {
protected:
    /// Feeds field 0 of bead a from `source`, and gives a context for the first driver.
    LnkDriverContext* showing(Key source) {
        palette.arc(source, palette.bead("a"), 0);
        read(palette);
        return contextFor();
    }

    // Inputs go to fields 0, 1 and so on, which the formula reads as x1, x2 and so on: the second
    // input arrives in field 1 as x2.
    Key formulaOf(const char* text, std::initializer_list<Key> inputs) {
        const Key formula = palette.formula(text);
        int index = 0;
        for (const Key input : inputs) palette.arc(input, formula, index++);
        return formula;
    }

    /// Counts 1, 2, 3 and so on.
    Key counter() { return palette.internalDriver(0, 1000, 1); }

    // Takes the values out of the bead, so the next call sees new ones alone. With 0 steps it just
    // collects what has arrived some other way.
    static Values run(LnkDriverContext* context, int steps) {
        step(context, steps);
        return std::exchange(sceneNode("a").received[0], {});
    }

    support::BehaviorPalette palette;
};

TEST_F(Flow, AnInternalDriverSwingsAndHoldsAtEachEnd) {
    LnkDriverContext* context = showing(palette.internalDriver(0, 1, 0.25f));
    EXPECT_EQ(run(context, 11), (Values{0.25, 0.5, 0.75, 1, 1, 0.75, 0.5, 0.25, 0, 0, 0.25}));

    // Five more steps give 0.5, 0.75, 1, 1, 0.75 and leave the driver on its way down, so the
    // reset must restore the direction as well as the value.
    run(context, 5);
    LNK_ResetDriver(context);
    EXPECT_EQ(run(context, 2), (Values{0.25, 0.5}));
}

TEST_F(Flow, AFileDriverReadsItsNumbersRoundAndRound) {
    const support::TempDir folder;
    // After 3 the first text starts again at 1. A word that isn't a number keeps the 3 behind it
    // from being reached, and without a first number the 7 put into the record is shown.
    const std::pair<const char*, Values> cases[] = {
        {"1 2.5\n3\n", {1, 2.5, 3, 1}}, {"1 x 3", {1, 1, 1, 1}},
        {"x 3", {7, 7, 7, 7}},          {"", {7, 7, 7, 7}},
        {nullptr, {7, 7, 7, 7}},
    };
    for (const auto& [text, values] : cases) {
        palette = {};
        const Key driver = palette.fileDriver(text ? folder.write("data", text) : "missing");
        palette.bytesOf(driver).put<float>(92, 7);
        LnkDriverContext* context = showing(driver);

        EXPECT_EQ(run(context, 4), values);
        LNK_ResetDriver(context);
        EXPECT_EQ(run(context, 4), values);
    }
}

TEST_F(Flow, AFileDriverNeitherWaitsForItsFileNorSearchesFarInIt) {
    const support::TempDir folder;
    const std::string pipe = folder.path() + "/pipe";
    // Nobody writes to the pipe, so an ordinary blocking open for reading would hang the test. The
    // other file has its 5 behind 100000 blanks, and the driver gives 0 rather than look that far.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& name : {pipe, folder.write("blank", std::string(100000, ' ') + "5")}) {
        palette = {};
        EXPECT_EQ(run(showing(palette.fileDriver(name)), 2), (Values{0, 0}));
    }
}

TEST_F(Flow, FileDriversLeaveTheApplicationSomeDescriptors) {
    const support::TempDir folder;
    const std::string name = folder.write("data", "5");
    rlimit before;
    getrlimit(RLIMIT_NOFILE, &before);
    const rlimit few{100, before.rlim_max};

    testing::internal::CaptureStderr();
    setrlimit(RLIMIT_NOFILE, &few);
    LnkDriverContext* first = showing(palette.fileDriver(name));
    // With the first, these make 101 contexts that want the file under a limit of 100 descriptors,
    // yet the fopen that follows has to succeed.
    for (int i = 0; i < 100; ++i) contextFor();
    std::FILE* own = std::fopen(name.c_str(), "r");
    setrlimit(RLIMIT_NOFILE, &before);

    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::StartsWith("Warning too many open files; data file <" + name));
    EXPECT_EQ(run(first, 1), Values{5});
    ASSERT_TRUE(own);
    std::fclose(own);
}

TEST_F(Flow, AVariableDriverAsksTheApplication) {
    LnkDriverContext* context = showing(palette.variableDriver("v"));
    EXPECT_EQ(run(context, 1), Values{0});

    static float dial;
    dial = 0;
    LNK_SetDriverVarSrc(context, [] { return dial += 10; });
    EXPECT_EQ(run(context, 2), (Values{10, 20}));
}

TEST_F(Flow, AFormulaPullsFromOtherDriversAndFromBeads) {
    const Key first = counter();
    const Key other = palette.variableDriver("other");
    palette.bytesOf(other).put<float>(88, 4);
    const Key sum = formulaOf("x1 + 10 * x2 + 100 * x8", {first, other});
    palette.arc(palette.bead("b"), sum, 7, 5);
    palette.arc(first, sum, 8);
    palette.arc(first, sum, -1);
    LnkDriverContext* context = showing(sum);
    sceneNode("b").received[5] = {3};

    // This is 1 + 10 * 4 + 100 * 3, where the 3 comes from field 5 of bead b.
    EXPECT_EQ(run(context, 1), Values{341});
    // Pushes 6 without a step: the counter stays at 1, and 1 + 60 + 300 gives 361.
    LNK_UpdateLinks(LNK_findnode(&root, "other"), 6);
    EXPECT_EQ(run(context, 0), Values{361});

    LNK_Unmark(&root);
    LNK_MarkDeleted(LNK_findnode(&root, "b"));
    EXPECT_EQ(run(context, 1), Values{162}) << "a bead that has gone gives 1";
}

TEST_F(Flow, ValuesGoOnThroughBeadsAndEachArcIsPushedOnceAStep) {
    const Key driver = counter();
    const Key b = palette.bead("b");
    palette.arc(formulaOf("x1 * 2", {driver}), b, 0);
    palette.arc(formulaOf("x1 * 3", {driver}), b, 0);

    // Bead b gets 2 and then 3 in the first step, but its arc to a has been served with the 2 and
    // waits for the next step.
    EXPECT_EQ(run(showing(b), 2), (Values{2, 4}));
    EXPECT_EQ(sceneNode("b").received[0], (Values{2, 3, 4, 6}));
}

TEST_F(Flow, ANodeWithoutOutgoingArcsTakesTheValueItself) {
    showing(counter());
    LNK_UpdateLinks(LNK_findnode(&root, "a"), 8);
    EXPECT_EQ(sceneNode("a").received[0], Values{8});
}

TEST_F(Flow, AFormulaThatFailsEndsTheStep) {
    // The counter gives 1, 2, 3, so the second formula yields 6 / -1, a division by zero, and 6 /
    // 1. It is linked to the driver before the formula that feeds bead a, which therefore misses
    // the second step.
    const struct {
        const char* text;
        Values values;
        const char* complaints;
    } cases[] = {
        {"x1 +", {}, ""},
        {"6 / (x1 - 2)", {-6, 6}, "Evaluation Error: division by zero\n"},
    };
    for (const auto& c : cases) {
        palette = {};
        const Key driver = counter();
        const Key bead = palette.bead("b");
        palette.arc(formulaOf(c.text, {driver}), bead, 0);
        LnkDriverContext* context = showing(formulaOf("x1", {driver}));

        testing::internal::CaptureStderr();
        EXPECT_EQ(run(context, 3).size(), c.values.size()) << "the arcs behind it are skipped";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.complaints);
        EXPECT_EQ(std::exchange(sceneNode("b").received[0], {}), c.values);
    }
}

TEST_F(Flow, AFailureUpstreamOnlyGivesItsDefaultToTheInput) {
    const Key driver = counter();
    const Key sum = formulaOf("x1 + 10 * x2 + 100 * x3",
                              {driver, palette.formula("bad"), palette.formula("5 + 1 / 0")});
    LnkDriverContext* context = showing(sum);

    testing::internal::CaptureStderr();
    // This is 1 + 10 * 1 + 100 * 0: the formula that doesn't compile leaves its input at 1, while
    // the one that fails when it runs gives 0.
    EXPECT_EQ(run(context, 1), Values{11});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Evaluation Error: division by zero\n");
}

TEST_F(Flow, AFormulaThatHasFailedAsAnInputStillEndsTheStepAtItsOwnArcs) {
    const Key driver = counter();
    // The driver's arc to `sum` comes first, so `bad` is pulled as an input before the driver
    // reaches it. That failure doesn't end the step; reaching `bad` itself does, and bead a gets
    // nothing.
    const Key sum = formulaOf("x1 + x2", {driver});
    formulaOf("x1", {sum});
    const Key bad = formulaOf("x1 +", {driver});
    palette.arc(bad, sum, 1);
    EXPECT_THAT(run(showing(bad), 1), IsEmpty());
}

TEST_F(Flow, ACycleOfFormulasFeedsBackThePreviousResult) {
    const Key sum = formulaOf("x1 + x2", {counter()});
    palette.arc(formulaOf("x1", {sum}), sum, 1);
    showing(sum);
    LnkNode* driver = LNK_firstdriver(&root);
    const LnkPropagation push{driver, 5, 0};

    Values sums;
    // The driver's value stays at 5 and x2 is the previous sum: 5 + 0, 5 + 5, 5 + 10.
    for (int i = 0; i < 3; ++i) {
        LnkData result;
        LNK_getvalue(&push, LNK_findnode(&root, "a")->incoming.first, &result, nullptr);
        sums.push_back(static_cast<float>(result.asDouble));
    }

    EXPECT_EQ(sums, (Values{5, 10, 15}));
}

TEST_F(Flow, AFormulaIsEvaluatedOnceInAPullHoweverManyArcsLeadFromIt) {
    Key last = counter();
    // Both inputs of a formula are the one before it, so following every path would take about
    // 2^60 evaluations. The value doubles likewise, from 1 to 2^60.
    for (int i = 0; i < 60; ++i) last = formulaOf("x1 + x2", {last, last});
    EXPECT_EQ(run(showing(last), 1), Values{0x1p60f});
}

TEST_F(Flow, EachArcOfAStepSeesWhatEarlierArcsHaveChanged) {
    const Key driver = counter();
    const Key b = palette.bead("b");
    const Key throughBead = formulaOf("x1 + x2", {driver, b});
    palette.arc(throughBead, b, 0);
    sceneNode("b").received[0] = {10};
    EXPECT_EQ(run(showing(throughBead), 1).at(0), 12) << "1 + 10 goes to b, and then 1 + 11 to a";

    palette = {};
    // For the arc to the other formula the sum is 1 + 0; evaluated again for bead a, it finds that
    // 1 on x2 and gives 2.
    const Key cycle = formulaOf("x1 + x2", {counter()});
    palette.arc(formulaOf("x1", {cycle}), cycle, 1);
    EXPECT_EQ(run(showing(cycle), 1).at(0), 2) << "once for each of its two outgoing arcs";
}

class CrowdedFlow : public Flow {
protected:
    /// Takes `rounds` steps of 200 drivers that all feed one chain of 500 formulas, and gives what
    /// was written on standard error.
    std::string runChain(bool everyLinkMovesABead, int rounds) {
        // Adds 1, as do the 499 formulas behind it, so a counter at n reaches bead a as n + 500,
        // which is 502 in the second round.
        Key last = palette.oldOperator(1, 1);
        for (int i = 0; i < 200; ++i) palette.arc(counter(), last, 0);
        const Key b = palette.bead("b");
        for (int i = 1; i < 500; ++i) {
            if (everyLinkMovesABead) palette.arc(last, b, 0);
            last = formulaOf("x1 + 1", {last});
        }
        std::vector contexts{showing(last)};
        while (LnkNode* next = LNK_nextdriver(contexts.back()->driver)) {
            contexts.push_back(contextFor(next));
        }

        testing::internal::CaptureStderr();
        for (int round = 0; round < rounds; ++round) {
            for (LnkDriverContext* context : contexts) step(context);
        }
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(CrowdedFlow, ManyDriversCanShareALongChain) {
    EXPECT_EQ(runChain(false, 2), "");
    EXPECT_EQ(sceneNode("a").received[0].back(), 502);
}

TEST_F(CrowdedFlow, AGraphThatWouldHangAFrameIsStoppedWithOneWarning) {
    EXPECT_EQ(runChain(true, 2),
              "Warning link graph needs too much work for a frame; Link Nodes deleted.\n");
    // Two full rounds would send 400 values. Fewer than 200 means that the stop came in the first
    // round, and the second adds no warning.
    EXPECT_LT(sceneNode("a").received[0].size(), 200u);
}

TEST_F(Flow, TheWorkOfEarlierStepsIsNotHeldAgainstAGraph) {
    const std::string costly = "x1" + std::string(1'000'000, ' ');
    EXPECT_EQ(run(showing(formulaOf(costly.c_str(), {counter()})), 100).size(), 100u);
}

/// Runs on a stack so small that recursion along the chain could not fit.
TEST_F(Flow, TheLongestChainThatAPaletteHoldsNeedsNoStack) {
    Key last = counter();
    for (int i = 0; i < 2000; ++i) {
        const Key next = palette.oldOperator(1, 1);
        palette.arc(last, next, 0);
        last = next;
    }
    LnkDriverContext* context = showing(last);

    // Shared among 2000 links, 32 KiB leaves about 16 bytes for each, less than nested calls would
    // take. The graph is built before this, on the normal stack.
    pthread_attr_t smallStack;
    pthread_attr_init(&smallStack);
    pthread_attr_setstacksize(&smallStack, 32 * 1024);
    pthread_t thread;
    const auto stepOnce = [](void* context) -> void* {
        LNK_IntegrateDriver(static_cast<LnkDriverContext*>(context));
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &smallStack, stepOnce, context), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&smallStack);

    EXPECT_EQ(run(context, 0), Values{2001});
}

TEST_F(Flow, AContextThatOutlivesItsGraphStepsWithoutEffect) {
    LnkDriverContext* context = showing(counter());
    closeTable();
    EXPECT_THAT(run(context, 1), IsEmpty());
    EXPECT_EQ(LNK_GetDriverName(context), nullptr);
}

TEST(LinkData, IsCastThroughADoubleWithDefinedResults) {
    // Fractions are cut off towards zero, and 1e300 stops at the largest int. Short and byte keep
    // the low bits of the whole number: 65534 is -2 in 16 bits, and 258 - 256 is 2. A string holds
    // 0.1234567 as 0.123457.
    const struct {
        double from;
        LnkDataType type;
        double result;
    } cases[] = {
        {-2.9, LnkInt, -2},          {1e300, LnkInt, 2147483647}, {65534.5, LnkShort, -2},
        {258, LnkByte, 2},           {0.1, LnkFloat, 0.1f},       {0.1234567, LnkString, 0.123457},
        {-1e308, LnkString, -1e308},
    };
    for (const auto& c : cases) {
        LnkData data = lnk::fromDouble(c.from);
        lnk::CastDataValue(c.type, &data);
        EXPECT_EQ(data.type, c.type);
        EXPECT_EQ(lnk::toDouble(data), c.result);
    }
}

}  // namespace
