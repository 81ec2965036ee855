/*
 * Builds the table of names while compiling, sorts it by name and answers lookups by binary
 * search. Search and sort share one ordering function, so the two cannot disagree. Entries last as
 * long as the program, so a tree can keep a bare pointer to one.
 */
#include "libfltbhv/exprSymbols.h"

#include <math.h>

#include <algorithm>
#include <array>

#include "libfltbhv/lnkExpr.h"

namespace expr {
namespace {

using Kind = ExprSymbol::Kind;

constexpr ExprSymbol constant(const char* name, double value) {
    return {.name = name, .kind = Kind::Constant, .value = value};
}

// The index must stay below numVariables: x1 to x8 take 0 to 7, and t1 to t8 take 8 to 15.
constexpr ExprSymbol variable(const char* name, int index) {
    return {.name = name, .kind = Kind::Variable, .index = index};
}

constexpr ExprSymbol unary(const char* name, double (*function)(double)) {
    return {.name = name, .kind = Kind::Function, .unary = function};
}

constexpr ExprSymbol binary(const char* name, double (*function)(double, double)) {
    return {.name = name, .kind = Kind::Function, .binary = function};
}

double Sqr(double x) {
    return x * x;
}

// The comparison goes through std::string_view, so it looks at characters and not at addresses.
// Capitals sort before small letters, and "atan" before "atan2".
constexpr bool isBefore(const ExprSymbol& symbol, std::string_view name) {
    return symbol.name < name;
}

// "round" calls rint, which follows the current rounding mode: by default 2.5 gives 2.
constexpr auto InitSymTab() {
    // clang-format off
    std::array symbols{
        constant("M_E", M_E),     constant("M_LOG2E", M_LOG2E), constant("M_LOG10E", M_LOG10E),
        constant("M_LN2", M_LN2), constant("M_LN10", M_LN10),   constant("M_SQRT2", M_SQRT2),
        constant("M_PI", M_PI),   constant("M_SQRT1_2", M_SQRT1_2),

        unary("cos", cos),   unary("sin", sin),     unary("tan", tan),
        unary("acos", acos), unary("asin", asin),   unary("atan", atan),  binary("atan2", atan2),
        unary("cosh", cosh), unary("sinh", sinh),   unary("tanh", tanh),
        unary("sqrt", sqrt), unary("sqr", Sqr),     binary("pow", pow),
        unary("exp", exp),   unary("log", log),     unary("log10", log10),
        unary("ceil", ceil), unary("floor", floor), unary("round", rint), unary("trunc", trunc),
        unary("fabs", fabs), binary("fmod", fmod),

        variable("x1", 0),  variable("x2", 1),  variable("x3", 2),  variable("x4", 3),
        variable("x5", 4),  variable("x6", 5),  variable("x7", 6),  variable("x8", 7),
        variable("t1", 8),  variable("t2", 9),  variable("t3", 10), variable("t4", 11),
        variable("t5", 12), variable("t6", 13), variable("t7", 14), variable("t8", 15),
    };
    // clang-format on
    std::sort(symbols.begin(), symbols.end(),
              [](const ExprSymbol& a, const ExprSymbol& b) { return isBefore(a, b.name); });
    return symbols;
}

constexpr auto SymTab = InitSymTab();

}  // namespace

const ExprSymbol* LookupSymbol(std::string_view name) {
    const auto found = std::lower_bound(SymTab.begin(), SymTab.end(), name, isBefore);
    // The search gives the first entry that is not below the name, which may be another one or the
    // end: "atan3" lands on "ceil".
    return found != SymTab.end() && found->name == name ? &*found : nullptr;
}

}  // namespace expr

// Gives 1 for functions and constants too. Null is caught first, since no std::string_view can be
// made from it.
int EXPR_ValidIdentifier(const char* name) {
    return name && expr::LookupSymbol(name);
}
