// The names that a formula may use. There are no others, so the table is fixed at compile time.
#pragma once

#include <string_view>

namespace expr {

constexpr int numVariables = 16;
constexpr int maxArguments = 2;

struct ExprSymbol {
    enum class Kind { Constant, Variable, Function };

    const char* name = nullptr;
    Kind kind = Kind::Constant;
    double value = 0;  ///< of a constant
    int index = 0;     ///< of a variable
    double (*unary)(double) = nullptr;
    double (*binary)(double, double) = nullptr;

    int argumentCount() const { return binary ? 2 : 1; }
};

/// Null for an unknown name.
const ExprSymbol* LookupSymbol(std::string_view name);

}  // namespace expr
