#include <pthread.h>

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

    Key formulaOf(const char* text, std::initializer_list<Key> inputs) {
        const Key formula = palette.formula(text);
        int index = 0;
        for (const Key input : inputs) palette.arc(input, formula, index++);
        return formula;
    }

    /// Counts 1, 2, 3 and so on.
    Key counter() { return palette.internalDriver(0, 1000, 1); }

    static Values run(LnkDriverContext* context, int steps) {
        step(context, steps);
        return std::exchange(sceneNode("a").received[0], {});
    }

    support::BehaviorPalette palette;
};

TEST_F(Flow, AnInternalDriverSwingsAndHoldsAtEachEnd) {
    LnkDriverContext* context = showing(palette.internalDriver(0, 1, 0.25f));
    EXPECT_EQ(run(context, 11), (Values{0.25, 0.5, 0.75, 1, 1, 0.75, 0.5, 0.25, 0, 0, 0.25}));

    run(context, 5);
    LNK_ResetDriver(context);
    EXPECT_EQ(run(context, 2), (Values{0.25, 0.5}));
}

TEST_F(Flow, AFileDriverReadsItsNumbersRoundAndRound) {
    const support::TempDir folder;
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

    EXPECT_EQ(run(context, 1), Values{341});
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

    EXPECT_EQ(run(showing(b), 2), (Values{2, 4}));
    EXPECT_EQ(sceneNode("b").received[0], (Values{2, 3, 4, 6}));
}

TEST_F(Flow, ANodeWithoutOutgoingArcsTakesTheValueItself) {
    showing(counter());
    LNK_UpdateLinks(LNK_findnode(&root, "a"), 8);
    EXPECT_EQ(sceneNode("a").received[0], Values{8});
}

TEST_F(Flow, AFormulaThatFailsEndsTheStep) {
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
        palette.arc(formulaOf(c.text, {driver}), palette.bead("b"), 0);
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
    EXPECT_EQ(run(context, 1), Values{11});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Evaluation Error: division by zero\n");
}

TEST_F(Flow, ACycleOfFormulasFeedsBackThePreviousResult) {
    const Key sum = formulaOf("x1 + x2", {counter()});
    palette.arc(formulaOf("x1", {sum}), sum, 1);
    showing(sum);
    LnkNode* driver = LNK_firstdriver(&root);
    const LnkPropagation push{driver, 5, 0};

    Values sums;
    for (int i = 0; i < 3; ++i) {
        LnkData result;
        LNK_getvalue(&push, LNK_findnode(&root, "a")->incoming.first, &result, nullptr);
        sums.push_back(static_cast<float>(result.asDouble));
    }

    EXPECT_EQ(sums, (Values{5, 10, 15}));
}

TEST_F(Flow, AFormulaIsEvaluatedOnceInAPullHoweverManyArcsLeadFromIt) {
    Key last = counter();
    for (int i = 0; i < 60; ++i) last = formulaOf("x1 + x2", {last, last});
    EXPECT_EQ(run(showing(last), 1), Values{0x1p60f});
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
