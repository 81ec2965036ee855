// An input is the text of a formula. It is compiled and evaluated as it is, and as respelled.

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "fuzz/target.h"
#include "libfltbhv/lnkExpr.h"
#include "libfltbhv/lnkSpelling.h"

namespace {

// Unlike assert, this also holds in a build with NDEBUG.
void require(bool holds) {
    if (!holds) std::abort();
}

// Called back for messages while compiling. Both strings must end within 255 characters. Lines
// count from 1 and positions from 0.
void checkMessage(const ExprMessage* message) {
    require(std::strlen(message->line) <= 255 && std::strlen(message->text) <= 255);
    require(message->lineNumber >= 1 && message->position >= 0);
}

void compileAndEvaluate(const char* text) {
    ExprTree* tree = EXPR_CompileExpression(text, 10, checkMessage);
    // Compiled again with no one to tell. Whether messages are wanted must not decide whether
    // there is a tree.
    ExprTree* silent = EXPR_CompileExpression(text, 1, nullptr);
    require(!tree == !silent);

    const double inputs[] = {0.5, -3, 0, 1e300, -HUGE_VAL, NAN, 4294967296.0, 5e-324};
    for (const int count : {0, 8}) {
        int status = ExprOk;
        // This runs without a tree too. A status other than ExprOk has to come with the value 0,
        // and a NaN would fail that.
        const double value = EXPR_EvaluateExpression(tree, count, inputs, nullptr, &status);
        require(status == ExprOk || value == 0);
    }
    EXPR_FreeExpression(tree);
    EXPR_FreeExpression(silent);
}

}  // namespace

std::vector<std::string> fuzz::seeds() {
    return {
        "t1 = x1 * 2 + 1; t2 = -t1 / x2, t1 >= t2 ? sqr(t1) : fmod(t2, M_PI);",
        "POW2((X1 + 1) * 2) - ABS(x5) + pow10 (m_e)",
        "(-2147483647 - 1) / -1 + 0x1F / -017 * 4294967295 - (x1 < 1) / (x2 != x2)",
        "!x3 && 1.e3 <= .5e-400 ||\r\n atan2(log(x2), exp(x4)) == +sqrt(x6)",
        std::string(245, '(') + "x1" + std::string(245, ')'),
    };
}

void fuzz::run(std::string_view input) {
    // The copy adds the terminating null that the C functions need. A null within the input ends
    // the formula early.
    const std::string text(input);
    compileAndEvaluate(text.c_str());
    char respelled[LnkFormulaBufferSize];
    // The buffer is not initialized, so it is read only after a result above zero.
    if (LNK_ConvertFormula(text.c_str(), respelled) > 0) compileAndEvaluate(respelled);
}
