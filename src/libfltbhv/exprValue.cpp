/*
 * Converts, calculates and compares values held in a variant whose active alternative is their
 * type. Integer arithmetic wraps, while conversion saturates except for negative numbers that
 * become unsigned.
 */
#include "libfltbhv/exprValue.h"

#include <algorithm>
#include <type_traits>

#include "base/saturate.h"

namespace expr {
namespace {

/// A type in which no operation on two T overflows, or in which overflow is defined.
template <class T>
using Wide = std::conditional_t<std::is_same_v<T, std::int32_t>, std::int64_t, T>;

// Two 32-bit ints are combined in 64 bits and the cast keeps the low half: 2147483647 + 1 gives
// -2147483648, and so does -2147483648 / -1. An operation not listed is answered as >=, so And and
// Or must not get here.
template <class T>
ExprValue apply(Op op, Wide<T> a, Wide<T> b) {
    switch (op) {
        case Op::Add: return static_cast<T>(a + b);
        case Op::Subtract: return static_cast<T>(a - b);
        case Op::Multiply: return static_cast<T>(a * b);
        case Op::Divide: return static_cast<T>(a / b);
        case Op::Equal: return int{a == b};
        case Op::NotEqual: return int{a != b};
        case Op::Less: return int{a < b};
        case Op::LessEqual: return int{a <= b};
        case Op::Greater: return int{a > b};
        default: return int{a >= b};
    }
}

}  // namespace

const char* typeName(Type type) {
    switch (type) {
        case Type::Int: return "int";
        case Type::Unsigned: return "unsigned int";
        case Type::Double: return "double";
        case Type::Function: return "function";
    }
    return "????";
}

Type typeOf(const ExprValue& value) {
    // The order must match the alternatives of ExprValue.
    constexpr Type types[] = {Type::Int, Type::Unsigned, Type::Double};
    return types[value.index()];
}

// Relies on the order in which Type is declared: Int with Unsigned gives Unsigned.
Type ArithConv(Type a, Type b) {
    return std::max(a, b);
}

// A double holds every 32-bit integer exactly, so going through one loses nothing. As unsigned, -1
// becomes 4294967295 by way of std::int64_t.
ExprValue ConvertValue(const ExprValue& value, Type to) {
    const double number = toDouble(value);
    switch (to) {
        case Type::Int: return saturate<std::int32_t>(number);
        case Type::Unsigned:
            // A negative number keeps its low bits, as in C.
            return number < 0 ? static_cast<std::uint32_t>(saturate<std::int64_t>(number))
                              : saturate<std::uint32_t>(number);
        case Type::Double: return number;
        default: return value;
    }
}

double toDouble(const ExprValue& value) {
    return std::visit([](auto number) { return static_cast<double>(number); }, value);
}

// Negative zero counts as zero. NaN does not, so it is true as a condition.
bool IsZeroValue(const ExprValue& value) {
    return toDouble(value) == 0;
}

ExprValue NegateValue(const ExprValue& value) {
    return std::visit([]<class T>(T a) -> ExprValue { return static_cast<T>(-Wide<T>{a}); }, value);
}

// Both values must hold the same alternative, or std::get throws.
ExprValue EvaluateBinaryOp(Op op, const ExprValue& left, const ExprValue& right) {
    return std::visit([&]<class T>(T a) { return apply<T>(op, a, std::get<T>(right)); }, left);
}

}  // namespace expr
