// Typed values and their arithmetic. Constant folding and evaluation both use these, so they agree.
#pragma once

#include <cstdint>
#include <variant>

namespace expr {

/// In the order of promotion.
enum class Type { Int = 1, Unsigned, Double, Function };

using ExprValue = std::variant<std::int32_t, std::uint32_t, double>;

enum class Op {
    None,
    Constant,
    Symbol,
    Assign,
    Convert,
    Negate,
    Call,
    Argument,
    Conditional,
    Pair,  ///< a sequence, or the two values of a conditional

    Add,
    Subtract,
    Multiply,
    Divide,

    // From here on the result is the int 0 or 1.
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    And,
    Or,
    Not,
};

constexpr bool isCondition(Op op) {
    return op >= Op::Equal;
}
constexpr bool isArithmetic(Type type) {
    return type != Type::Function;
}

const char* typeName(Type type);
Type typeOf(const ExprValue& value);

/// The type in which two arithmetic operands meet.
Type ArithConv(Type a, Type b);

/// Defined for every value: what is too large gives the largest of the type, and NaN gives 0.
ExprValue ConvertValue(const ExprValue& value, Type to);
double toDouble(const ExprValue& value);

bool IsZeroValue(const ExprValue& value);
ExprValue NegateValue(const ExprValue& value);

/// Arithmetic or comparison of two values of one type; integers wrap. A divisor must not be zero.
ExprValue EvaluateBinaryOp(Op op, const ExprValue& left, const ExprValue& right);

}  // namespace expr
