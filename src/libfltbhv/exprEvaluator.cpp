// Runs a compiled formula.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

#include "libfltbhv/exprTree.h"

namespace expr {
namespace {

/// What a function stands for when it is used as a value, and what calling anything else gives.
constexpr double defaultResult = 1.0;

/// One evaluation. A failure does not unwind it: nothing that follows has an effect outside, so it
/// runs to its end, and the first failure stands.
class Evaluator {
public:
    // Variables without a value from the caller start at 0. The clamp makes a negative count copy
    // nothing and a large one stop at the end of variables_.
    Evaluator(int count, const double* values, ExprErrorFunc report) : report_(report) {
        if (values) std::copy_n(values, std::clamp(count, 0, numVariables), variables_.begin());
    }

    ExprStatus status() const { return status_; }

    // Walks the tree recursively, each node asking for the values of its operands. Assignments
    // change only variables_, so they last for this evaluation and never reach the caller's array.
    ExprValue EvaluteTree(const ExprTree& tree) {
        switch (tree.op) {
            case Op::Constant: return tree.value;
            case Op::Symbol:
                return tree.names(ExprSymbol::Kind::Variable) ? variable(tree) : defaultResult;
            // The value of an assignment is what was stored, as a double, so a = b = 1 sets both.
            case Op::Assign: return variable(*tree.left) = toDouble(EvaluteTree(*tree.right));
            case Op::Convert: return ConvertValue(EvaluteTree(*tree.left), tree.type);
            case Op::Negate: return NegateValue(EvaluteTree(*tree.left));
            case Op::Call: return DoCall(tree);
            // The right side is evaluated only if the left one does not settle the result.
            // Assignments and failures in a skipped side therefore do not happen. The result is
            // the integer 0 or 1.
            case Op::And: return int{holds(*tree.left) && holds(*tree.right)};
            case Op::Or: return int{holds(*tree.left) || holds(*tree.right)};
            case Op::Not: return int{!holds(*tree.left)};
            case Op::Conditional:
                // The right child is just a holder for the two branches, and only the chosen one
                // is evaluated.
                return EvaluteTree(holds(*tree.left) ? *tree.right->left : *tree.right->right);
            // The left side is run for its effects alone.
            case Op::Pair: EvaluteTree(*tree.left); return EvaluteTree(*tree.right);
            default: return binary(tree);
        }
    }

private:
    double& variable(const ExprTree& reference) { return variables_[reference.symbol->index]; }

    bool holds(const ExprTree& condition) { return !IsZeroValue(EvaluteTree(condition)); }

    ExprValue binary(const ExprTree& tree) {
        const ExprValue left = EvaluteTree(*tree.left);
        const ExprValue right = EvaluteTree(*tree.right);
        // The division must not be carried out, since dividing an integer by zero is undefined.
        // For 5 / 0 the zero on the right stands in as the value, and the recorded status makes
        // the final result 0.
        if (tree.op == Op::Divide && IsZeroValue(right)) {
            ExecError(ExprDivisionByZero, "division by zero");
            return right;
        }
        return EvaluateBinaryOp(tree.op, left, right);
    }

    double DoCall(const ExprTree& call) {
        if (!call.left->names(ExprSymbol::Kind::Function)) return defaultResult;
        // Arguments that the call does not give are 0. The loop follows a chain of nodes, each
        // with its value on the left and the next node on the right, and relies on there being at
        // most maxArguments of them.
        std::array<double, maxArguments> values{};
        auto value = values.begin();
        for (const ExprTree* argument = call.right.get(); argument;
             argument = argument->right.get()) {
            *value++ = toDouble(EvaluteTree(*argument->left));
        }
        return CallFunction(*call.left->symbol, values);
    }

    double CallFunction(const ExprSymbol& function,
                        const std::array<double, maxArguments>& values) {
        // Library functions set errno on failure but do not clear it on success, so an old value
        // would look like a failure of this call.
        errno = 0;
        const double result =
            function.binary ? function.binary(values[0], values[1]) : function.unary(values[0]);
        if (errno != EDOM && errno != ERANGE) return result;

        const bool domain = errno == EDOM;
        char message[64];
        std::snprintf(message, sizeof message, "math error %s executing function \"%s\"",
                      domain ? "EDOM" : "ERANGE", function.name);
        ExecError(domain ? ExprDomainError : ExprRangeError, message);
        return result;
    }

    void ExecError(ExprStatus status, const char* message) {
        // Later failures may merely follow from the first, so report_ is called at most once per
        // evaluation.
        if (status_ != ExprOk) return;
        status_ = status;
        if (report_) report_(message);
    }

    std::array<double, numVariables> variables_{};
    ExprErrorFunc report_;
    ExprStatus status_ = ExprOk;
};

}  // namespace
}  // namespace expr

double EXPR_EvaluateExpression(const ExprTree* tree, int count, const double* values,
                               ExprErrorFunc report, int* status) {
    expr::Evaluator evaluator(count, values, report);
    // A null tree gives 0 with the status ExprOk. The status has to be read after this line, as
    // the evaluation sets it.
    const double result = tree ? expr::toDouble(evaluator.EvaluteTree(*tree)) : 0;
    if (status) *status = evaluator.status();
    // The walk goes on after a failure, so what it returns then is arbitrary and is replaced by 0.
    return evaluator.status() == ExprOk ? result : 0;
}
