/*
 * Checks the formula language from text to value: types and results, constant folding,
 * conversions, messages, limits of depth and memory, and the rewriting of old spellings. `compile`
 * empties `heard` and collects the compiler's messages there, and `evaluate` adds the evaluator's,
 * so a check of `heard` covers both since the last compilation. Unless a test passes others, the
 * inputs are x1 = 3 and x2 = 0.5, and a variable without an input reads as 0.
 */
#include <cmath>

#include "fakeScene.h"
#include "libfltbhv/exprTree.h"
#include "libfltbhv/lnkSpelling.h"

namespace {

using expr::Type;
using testing::ElementsAre;
using Texts = std::vector<std::string>;

/// What the compiler and the evaluator have said, warnings marked as such.
Texts heard;

class Formula : public EngineTest {
protected:
    static expr::Tree compile(const std::string& text, int maxErrors = 1) {
        heard.clear();
        return expr::Tree(EXPR_CompileExpression(text.c_str(), maxErrors, [](const ExprMessage* m) {
            heard.push_back((m->kind == ExprWarning ? "warning: " : "") + std::string(m->text));
        }));
    }

    double evaluate(const expr::Tree& tree, const std::vector<double>& inputs = {3, 0.5}) {
        return EXPR_EvaluateExpression(
            tree.get(), static_cast<int>(inputs.size()), inputs.data(),
            [](const char* message) { heard.push_back(message); }, &status);
    }

    int status = -1;
};

std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

TEST_F(Formula, GivesTheRightValueAndType) {
    // Arithmetic follows the types: 7 / 2 * x2 is 3 * 0.5, and -1 / 2147483648 turns -1 into the
    // unsigned 4294967295 and gives 1. Signed overflow wraps to -2147483648. `(x1 > 0)` is an int
    // 1 that is known only when the formula runs, so those cases take the overflow through the
    // evaluator rather than through constant folding.
    const struct {
        const char* text;
        double value;  // for x1 = 3, x2 = 0.5
        Type type;
    } cases[] = {
        {"x1 * 2 + 1", 7, Type::Double},
        {"1 + x1 * 2 - 8 / 4 / 2", 6, Type::Double},
        {"10 - x1 - 2", 5, Type::Double},
        {"-x1 * +-x2", 1.5, Type::Double},
        {"x3 + t8", 0, Type::Double},
        {" .5\t+\r\n 1.e1 + 25E-2 + 019.0", 29.75, Type::Double},
        {"017 + 0x1F + 0Xa", 56, Type::Int},

        {"7 / 2", 3, Type::Int},
        {"-7 / 2", -3, Type::Int},
        {"7 / 2.0", 3.5, Type::Double},
        {"7 / 2 * x2", 1.5, Type::Double},
        {"2147483647 + 1", -2147483648.0, Type::Int},
        {"(-2147483647 - 1) / -1", -2147483648.0, Type::Int},
        {"((x1 > 0) + 2147483647) / -(x1 > 0)", -2147483648.0, Type::Int},
        {"-((x1 > 0) + 2147483647)", -2147483648.0, Type::Int},
        {"2147483648", 2147483648.0, Type::Unsigned},
        {"4294967295 + 2", 1, Type::Unsigned},
        {"-1 / 2147483648", 1, Type::Unsigned},
        {"-1 < 2147483648", 0, Type::Int},
        {"-(x1 > 0) + 2147483648 * 0", 4294967295.0, Type::Unsigned},

        {"(x1 <= 3) + (x1 >= 4) * 2 + (x1 != 3) * 4 + (x2 < x1) * 8", 9, Type::Int},
        {"1 < x1 == 1", 1, Type::Int},
        {"x1 && x2", 1, Type::Int},
        {"x3 || x2", 1, Type::Int},
        {"x1 || x3 && x3", 1, Type::Int},
        {"x3 && x1 || x1", 1, Type::Int},
        {"5 || x3", 1, Type::Int},
        {"2 > 1 && x2", 1, Type::Int},
        {"!x2 + !x3 * 2 + !0.5 * 4 + !0 * 8", 10, Type::Int},
        {"x3 && 1 / x3", 0, Type::Int},
        {"x1 || 1 / x3", 1, Type::Int},
        {"x1 > 0.5 ? 10 : 20", 10, Type::Int},
        {"x3 ? 1 / x3 : x2 ? 2 : 3", 2, Type::Double},
        {"(0 ? 2.0 : 7) / 2", 3.5, Type::Double},

        {"t1 = x1 * x1; t1 + 1;", 10, Type::Double},
        {"t1 = t2 = 7 / 2, t1 + t2", 6, Type::Double},
        {"x1 = x1 + 1; t1 = x1 * 2; t1 > 7", 1, Type::Int},
        {"(t1 = 1, sin)(2) + sin(cos) * 0", 1, Type::Double},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const expr::Tree tree = compile(c.text);
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->type, c.type);
        EXPECT_EQ(evaluate(tree), c.value);
        EXPECT_EQ(evaluate(tree), c.value) << "variables start afresh";
        EXPECT_EQ(status, ExprOk);
        EXPECT_EQ(heard, Texts{});
    }
}

TEST_F(Formula, KnowsEveryFunctionAndConstant) {
    // The expected values are rounded to five decimals, which the tolerance below allows for.
    // round(2.5) goes to 2, unlike the C function of that name, which gives 3.
    const std::pair<const char*, double> cases[] = {
        {"cos(x2)", 0.87758},   {"sin(x2)", 0.47943},     {"tan(x2)", 0.54630},
        {"acos(x2)", 1.04720},  {"asin(x2)", 0.52360},    {"atan(x2)", 0.46365},
        {"cosh(x2)", 1.12763},  {"sinh(x2)", 0.52110},    {"tanh(x2)", 0.46212},
        {"sqrt(x1)", 1.73205},  {"atan2(1, 0)", 1.57080}, {"pow(2, x1)", 8},
        {"exp(x2)", 1.64872},   {"log(x1)", 1.09861},     {"log10(x1)", 0.47712},
        {"ceil(1.2)", 2},       {"floor(-1.2)", -2},      {"trunc(-1.7)", -1},
        {"fabs(-x1)", 3},       {"fmod(7, x1)", 1},       {"sqr(x1)", 9},
        {"round(2.5)", 2},      {"round(2.6)", 3},        {"M_PI", 3.14159},
        {"M_E", 2.71828},       {"M_LOG2E", 1.44270},     {"M_LOG10E", 0.43429},
        {"M_LN2", 0.69315},     {"M_LN10", 2.30259},      {"M_SQRT2", 1.41421},
        {"M_SQRT1_2", 0.70711},
    };
    for (const auto& [text, value] : cases)
        EXPECT_NEAR(evaluate(compile(text)), value, 1e-5) << text;

    const std::vector<double> inputs{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    // The first eight inputs are x1 to x8 and the next eight t1 to t8: i = 9 compiles "t2" and
    // reads the tenth input, 10. The seventeenth has no name and must do no harm.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(evaluate(compile((i < 8 ? "x" : "t") + std::to_string(i % 8 + 1)), inputs),
                  i + 1);
    }
    for (const char* name : {"PI", "x9", "x0", ""})
        EXPECT_FALSE(EXPR_ValidIdentifier(name)) << name;
}

TEST_F(Formula, FloatingConstantsFoldToWhatVariablesGive) {
    const double numbers[] = {-2.5, 0, 0.125, 3};
    for (const std::string op : {"+", "-", "*", "/", "<", "<=", ">", ">=", "==", "!=", "&&", "||",
                                 "? 1.5 :", "+ !", "- -"}) {
        // Here the operands are inputs, so the evaluator does the work; the literals below are
        // folded by the compiler, and both must agree.
        const expr::Tree general = compile("x1" + op + "x2");
        for (const double a : numbers) {
            for (const double b : numbers) {
                if (op == "/" && b == 0) continue;
                // to_string writes six decimals, so 3 becomes the floating constant 3.000000 and
                // not an int. A negative number after a minus gives text such as
                // 3.000000--2.500000, which has to read as a minus and a sign.
                const std::string text = std::to_string(a) + op + std::to_string(b);
                const expr::Tree folded = compile(text);
                EXPECT_EQ(folded->op, expr::Op::Constant) << text;
                EXPECT_EQ(evaluate(folded), evaluate(general, {a, b})) << text;
            }
        }
    }
}

TEST_F(Formula, ConversionsOutOfRangeHaveDefinedResults) {
    // An int result stops at the nearest limit, and NaN gives 0. For unsigned, -1 wraps round to
    // 4294967295, while -1e300 gives 0 and 1e300 the largest value.
    const struct {
        expr::ExprValue from;
        Type to;
        double result;
    } cases[] = {
        {3e9, Type::Int, 2147483647},         {-3e9, Type::Int, -2147483648.0},
        {3000000000u, Type::Int, 2147483647}, {std::nan(""), Type::Int, 0},
        {-1.0, Type::Unsigned, 4294967295},   {1e300, Type::Unsigned, 4294967295},
        {-1e300, Type::Unsigned, 0},          {3000000000.5, Type::Unsigned, 3e9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expr::toDouble(expr::ConvertValue(c.from, c.to)), c.result);
}

TEST_F(Formula, AWarningLeavesAFormulaThatRuns) {
    // The constants 4294967296 and 040000000000 are both 2^32, one more than an unsigned int
    // holds, and fall back to the largest int. Small numbers keep their nearest double in spite of
    // the warning. A discarded statement isn't run: neither log(-1) nor 1 / 0 adds a run-time
    // message to `heard`.
    const struct {
        const char* text;
        const char* warning;
        double value;
    } cases[] = {
        {"4294967296", "overflow in integer constant \"4294967296\"", 2147483647},
        {"0x123456789", "overflow in integer constant \"0x123456789\"", 2147483647},
        {"040000000000", "overflow in integer constant \"040000000000\"", 2147483647},
        {"1e400", "overflow in floating constant \"1e400\"", HUGE_VAL},
        {"1e-400", "underflow in floating constant \"1e-400\"", 0},
        {"1e-310", "underflow in floating constant \"1e-310\"", 1e-310},
        {"2.5e-320", "underflow in floating constant \"2.5e-320\"", 2.5e-320},
        {"2.2250738585072012e-308", "underflow in floating constant \"2.2250738585072012e-308\"",
         2.2250738585072014e-308},
        {"log(-1); x1", "expression statement has no side-effect", 3},
        {"t1 = 2; 1 / 0; t1", "expression statement has no side-effect", 2},
        {"1 / 0, x2", "lhs of ',' operator has no side-effect", 0.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(evaluate(compile(c.text)), c.value) << c.text;
        EXPECT_THAT(heard, ElementsAre(std::string("warning: ") + c.warning));
    }
}

TEST_F(Formula, AnErrorGivesItsMessageAndNoTree) {
    // One message is heard for each text, as `compile` allows one error by default. The byte
    // written as \310 is shown by its octal value with a leading 0.
    const std::pair<const char*, const char*> cases[] = {
        {"019", "invalid octal constant \"019\""},
        {"0x", "invalid hexadecimal constant"},
        {"1e+", "invalid floating constant \"1e+\""},
        {".", "invalid character '.'"},
        {"x1 | x2", "invalid character '|'"},
        {"\310", "invalid character '\\0310'"},
        {"_x9", "unknown identifier \"_x9\""},
        {"x1 + *", "illegal expression; constant or identifier expected"},
        {" ", "illegal expression; constant or identifier expected"},
        {"(x1 + 2", "syntax error; expecting \")\""},
        {"x1 ? 1 2", "syntax error; found \"numeric constant\" expecting \":\""},
        {"sin(1 x1)", "syntax error; found \"identifier\" expecting \")\""},
        {"t1 = 1,", "expression required after ',' operator"},
        {"3 = x1", "lhs of assignment must be a variable"},
        {"M_PI = 3", "lhs of assignment must be a variable"},
        {"x1(2)", "function expected"},
        {"pow(x1)", "wrong number of parameters to function \"pow\""},
        {"sin(1, 2)", "wrong number of parameters to function \"sin\""},
        {"sin()", "wrong number of parameters to function \"sin\""},
        {"-sin", "operand of unary '-' has illegal type: function"},
        {"2147483648 * sin", "operands of '*' have illegal types unsigned int and function"},
        {"x1 ? sin : 1", "operands of '?:' must be of arithmetic type"},
        {"x1 ! x2", "INTERNAL ERROR: call to OpTree() with invalid opToken"},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_FALSE(compile(text)) << text;
        EXPECT_THAT(heard, ElementsAre(message));
    }
    // Empty text gives no tree but, unlike a blank, no message either.
    EXPECT_FALSE(compile(""));
    EXPECT_EQ(heard, Texts{});
}

TEST_F(Formula, SeveralErrorsAreReportedWithTheirPlacesUpToTheLimit) {
    heard.clear();
    EXPR_CompileExpression("t1 = $ 1;\r\n\n  foo + 09 + bar", 3, [](const ExprMessage* m) {
        heard.push_back(std::to_string(m->lineNumber) + ":" + std::to_string(m->position) + " [" +
                        m->line + "] " + m->text);
    });
    EXPECT_THAT(heard, ElementsAre("1:5 [t1 = $ 1;] invalid character '$'",
                                   "3:2 [  foo + 09 + bar] unknown identifier \"foo\"",
                                   "3:8 [  foo + 09 + bar] invalid octal constant \"09\""));

    EXPECT_FALSE(compile("((1", 5));
    EXPECT_EQ(heard.size(), 1u) << "one message for each place";
}

TEST_F(Formula, TheFirstRunTimeFaultGivesItsStatusAndZero) {
    // x3 has no input and is 0, so the division in the second text fails first and log(-1) isn't
    // reported; in the third text log(-1) is evaluated before the division. A fault makes the
    // whole result 0: 5 + 1 / 0 doesn't give 5.
    const struct {
        const char* text;
        int status;
        const char* message;
    } cases[] = {
        {"5 + 1 / 0", 1, "division by zero"},
        {"x1 / x3 + log(-1)", 1, "division by zero"},
        {"log(-1) / 0", 2, "math error EDOM executing function \"log\""},
        {"pow(10, 400)", 3, "math error ERANGE executing function \"pow\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(evaluate(compile(c.text)), 0) << c.text;
        EXPECT_EQ(status, c.status);
        EXPECT_THAT(heard, ElementsAre(c.message));
    }
}

TEST_F(Formula, WhatIsTooDeepForTheStackFailsToCompile) {
    for (const char* piece :
         {"(", "-", "sin(", "t1=", "x1?1:", "x1?", "x1||", "x1+", "t1=1,", "t1=1;"}) {
        // The pieces nest through different rules of the grammar. Although ten errors are allowed,
        // unwinding from the depth limit must add no further messages.
        EXPECT_FALSE(compile(repeated(piece, 200000) + "x1", 10)) << piece;
        EXPECT_THAT(heard, ElementsAre("expression is too deep")) << piece;
    }
    EXPECT_FALSE(compile("pow(" + repeated("1,", 200000) + "1)"));
    EXPECT_EQ(evaluate(compile(repeated("(", 200) + "x1" + repeated(")", 200))), 3);
    EXPECT_EQ(evaluate(compile(repeated("x2+", 899) + "x2")), 450);
}

TEST_F(Formula, RunningOutOfMemoryAnywhereFailsTheCompilation) {
    // Lets the request after `count` others fail, one further on each round, until a compilation
    // finishes before the failure is due. The fixture's destructor then notices any block that a
    // failed attempt didn't give back.
    for (int count = 0;; ++count) {
        failAllocationAfter(count);
        const expr::Tree tree = compile("t1 = -x1 * 2; !t1 || x2 ? pow(t1, 1 + 1) : 3");
        // Tells whether the failure came and disarms it in one call, so that the evaluation below
        // can't run into it.
        if (!failAllocationAfter(-1)) {
            // t1 is -6, !t1 || x2 is true because x2 is 0.5, and pow(-6, 2) is 36.
            EXPECT_EQ(evaluate(tree), 36);
            break;
        }
        EXPECT_FALSE(tree) << count;
        EXPECT_THAT(heard, ElementsAre("out of memory!"));
    }
}

TEST_F(Formula, OldSpellingsAreBroughtUpToDate) {
    // Each renamed word counts as one change: SIN, X1 and POW2 make 3, while Sinus is left alone.
    // With 251 blanks the longer name brings the text to 255 characters; one blank more is too
    // many, and the result is an empty string and 0 changes.
    const struct {
        std::string old;
        std::string now;
        int changes;
    } cases[] = {
        {"SIN(X1) + POW2 (x2)", "sin(x1) + pow(2,x2)", 3},
        {"Abs(m_pi)*pow10( 2)", "fabs(M_PI)*pow(10,2)", 3},
        {"POW3(1)+POW4(2)", "pow(3,1)+pow(4,2)", 2},
        {"POW2((x1+1)*2)", "pow(2,(x1+1)*2)", 1},
        {"sin(x1) + Sinus + 1E5", "sin(x1) + Sinus + 1E5", 0},
        {"ABS" + repeated(" ", 251), "fabs" + repeated(" ", 251), 1},
        {"ABS" + repeated(" ", 252), "", 0},
    };
    for (const auto& c : cases) {
        // Left uninitialised: the conversion must write a terminated string even when it refuses
        // the text, as the check below reads it.
        char converted[LnkFormulaBufferSize];
        EXPECT_EQ(LNK_ConvertFormula(c.old.c_str(), converted), c.changes) << c.old;
        EXPECT_EQ(converted, c.now);
    }
}

}  // namespace
