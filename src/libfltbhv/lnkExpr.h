// The language of formulas. It has C's numbers and its arithmetic, comparison, logical,
// conditional, assignment and comma operators, statements joined by ';', the common maths functions
// and M_ constants, and sixteen double variables: the inputs x1 to x8 and the scratch values t1 to
// t8.
#pragma once

#include "base/export.h"

struct ExprTree;

enum ExprMessageKind : int { ExprWarning = 0, ExprError = 1 };

/// Valid only during the call that receives it. Each text has at most 255 characters.
struct ExprMessage {
    ExprMessageKind kind;
    const char* line;
    int lineNumber;  ///< from 1
    int position;    ///< in the line, from 0
    const char* text;
};

enum ExprStatus : int {
    ExprOk = 0,
    ExprDivisionByZero = 1,
    ExprDomainError = 2,
    ExprRangeError = 3
};

using ExprMessageFunc = void (*)(const ExprMessage* message);
using ExprErrorFunc = void (*)(const char* message);

/// Null when the text is null or empty or has an error. `report`, which may be null, gets at most
/// one message for each token, until `maxErrors` errors have been met.
KX_API ExprTree* EXPR_CompileExpression(const char* text, int maxErrors, ExprMessageFunc report);

/// Takes null.
KX_API void EXPR_FreeExpression(ExprTree* tree);

/// The variables start as the `count` values, in the order x1 to x8, t1 to t8, and otherwise as 0.
/// A null tree or a failure gives 0. `values`, `report` and `status` (an `ExprStatus`) may be null.
KX_API double EXPR_EvaluateExpression(const ExprTree* tree, int count, const double* values,
                                      ExprErrorFunc report, int* status);

/// Whether this names a constant, a function or a variable.
KX_API int EXPR_ValidIdentifier(const char* name);
