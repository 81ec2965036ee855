/*
 * Builds the tree of a formula from the bottom up, each step taking ownership of its operands and
 * handing back a new owner. The public methods check types, Cast and Cond make the operands
 * uniform, and operations on constants are folded into a single constant. New nodes come from
 * node(), which carries height and side effects upward. After an error goes to the scanner,
 * building continues with a usable tree or with null.
 */
#include "libfltbhv/exprTree.h"

#include <algorithm>
#include <new>

#include "libkxflt/common/linkMemory.h"

namespace expr {
namespace {

/// Trees are evaluated and freed by recursion.
constexpr int maxHeight = 1000;

bool isConstant(const Tree& tree) {
    return tree && tree->op == Op::Constant;
}

int countArguments(const ExprTree* argument) {
    int count = 0;
    for (; argument; argument = argument->right.get()) ++count;
    return count;
}

}  // namespace

Tree TreeBuilder::constant(const ExprValue& value) {
    Tree tree = node(Op::Constant, typeOf(value));
    if (tree) tree->value = value;
    return tree;
}

Tree TreeBuilder::reference(const ExprSymbol& symbol) {
    using Kind = ExprSymbol::Kind;
    // A named constant becomes a plain one here, so 2 * M_PI folds like two literals.
    if (symbol.kind == Kind::Constant) return constant(symbol.value);
    Tree tree = node(Op::Symbol, symbol.kind == Kind::Function ? Type::Function : Type::Double);
    if (tree) tree->symbol = &symbol;
    return tree;
}

// Any token but plus and minus is treated as logical not. After a type error the operand itself is
// returned, so that building can go on.
Tree TreeBuilder::unary(Token token, Tree operand) {
    if (!operand) return nullptr;
    const Type type = operand->type;
    if (!isArithmetic(type)) {
        scanner_.Error("operand of unary '%s' has illegal type: %s", TokenName(token),
                       typeName(type));
        return operand;
    }
    if (token == Token::Plus) return operand;
    if (token == Token::Minus) {
        return isConstant(operand) ? constant(NegateValue(operand->value))
                                   : node(Op::Negate, type, std::move(operand));
    }
    return isConstant(operand) ? constant(int{IsZeroValue(operand->value)})
                               : node(Op::Not, Type::Int, Cond(std::move(operand)));
}

Tree TreeBuilder::OpTree(Token token, Tree left, Tree right) {
    if (!left || !right) {
        scanner_.Error("INTERNAL ERROR: call to OpTree() with null tree(s)");
        return nullptr;
    }
    const Op op = TokenTreeOp(token);
    if (op == Op::None) {
        scanner_.Error("INTERNAL ERROR: call to OpTree() with invalid opToken");
        return nullptr;
    }
    if (!isArithmetic(left->type) || !isArithmetic(right->type)) {
        scanner_.Error("operands of '%s' have illegal types %s and %s", TokenName(token),
                       typeName(left->type), typeName(right->type));
        // The int type keeps an enclosing operator from reporting the same operands again.
        return node(op, Type::Int, std::move(left), std::move(right));
    }
    if (op == Op::And || op == Op::Or) return logical(op, std::move(left), std::move(right));
    return arithmetic(op, std::move(left), std::move(right));
}

Tree TreeBuilder::CondTree(Tree condition, Tree ifTrue, Tree ifFalse) {
    if (!condition || !ifTrue || !ifFalse) return nullptr;
    if (!isArithmetic(condition->type) || !isArithmetic(ifTrue->type) ||
        !isArithmetic(ifFalse->type)) {
        scanner_.Error("operands of '?:' must be of arithmetic type");
        return constant(0);
    }
    // Both values get the common type even when the condition is constant, so 1 ? 2 : 3.5 is the
    // double 2.0.
    const Type type = ArithConv(ifTrue->type, ifFalse->type);
    ifTrue = Cast(std::move(ifTrue), type);
    ifFalse = Cast(std::move(ifFalse), type);
    // The value not chosen is freed, so an assignment in it never runs.
    if (isConstant(condition)) return std::move(IsZeroValue(condition->value) ? ifFalse : ifTrue);
    return node(Op::Conditional, type, Cond(std::move(condition)),
                node(Op::Pair, type, std::move(ifTrue), std::move(ifFalse)));
}

Tree TreeBuilder::AsgnTree(Tree variable, Tree value) {
    if (!variable || !variable->names(ExprSymbol::Kind::Variable)) {
        scanner_.Error("lhs of assignment must be a variable");
    }
    return node(Op::Assign, Type::Double, std::move(variable),
                Cast(std::move(value), Type::Double));
}

Tree TreeBuilder::sequence(Tree first, Tree second) {
    if (!first || !second) return second;
    // Read before the moves below, since arguments are evaluated in no fixed order.
    const Type type = second->type;
    return node(Op::Pair, type, std::move(first), std::move(second));
}

// The rest has to exist first, so a list is built from its last argument: pow(x1, 2) becomes x1
// followed by the constant 2.0.
Tree TreeBuilder::argument(Tree value, Tree rest) {
    return node(Op::Argument, Type::Double, Cast(std::move(value), Type::Double), std::move(rest));
}

Tree TreeBuilder::call(Tree function, Tree arguments) {
    if (function && function->names(ExprSymbol::Kind::Function) &&
        function->symbol->argumentCount() != countArguments(arguments.get())) {
        scanner_.Error("wrong number of parameters to function \"%s\"", function->symbol->name);
    }
    return node(Op::Call, Type::Double, std::move(function), std::move(arguments));
}

void TreeBuilder::refuseDepth() {
    scanner_.Error("expression is too deep");
    scanner_.skipToEnd();
}

// A leaf has height 1 and x1 + x2 has height 2; a node that would reach 1001 is refused. On
// failure the operands are freed along with the parameters.
Tree TreeBuilder::node(Op op, Type type, Tree left, Tree right) {
    int height = 1;
    bool hasSideEffect = op == Op::Assign;
    for (const ExprTree* operand : {left.get(), right.get()}) {
        if (!operand) continue;
        height = std::max(height, operand->height + 1);
        hasSideEffect |= operand->hasSideEffect;
    }
    if (height > maxHeight) {
        refuseDepth();
        return nullptr;
    }

    void* block = IMM_getmemoryz(sizeof(ExprTree));
    if (!block) {
        scanner_.Error("out of memory!");
        return nullptr;
    }
    // The block comes from IMM_getmemoryz, so it must go back through EXPR_FreeExpression and not
    // through delete.
    return Tree(new (block) ExprTree{
        op, type, std::move(left), std::move(right), {}, nullptr, height, hasSideEffect});
}

// A function passes through unconverted. A constant is converted at once, without a Convert node.
Tree TreeBuilder::Cast(Tree tree, Type type) {
    if (!tree || tree->type == type || !isArithmetic(tree->type)) return tree;
    if (isConstant(tree)) return constant(ConvertValue(tree->value, type));
    return node(Op::Convert, type, std::move(tree));
}

// The tree must not be null. Comparisons and logical results are already 0 or 1; anything else is
// compared with zero, so the constant 5 becomes 1. NotEqual leads OpTree to arithmetic() and not
// to logical(), so this does not call itself again.
Tree TreeBuilder::Cond(Tree tree) {
    if (isCondition(tree->op)) return tree;
    return OpTree(Token::NotEqual, std::move(tree), constant(0));
}

Tree TreeBuilder::arithmetic(Op op, Tree left, Tree right) {
    // Both sides need one type before folding, because EvaluateBinaryOp reads the right value as
    // the type of the left. So 1 / 2 folds to the int 0, and 1 / 2.0 to 0.5.
    const Type type = ArithConv(left->type, right->type);
    left = Cast(std::move(left), type);
    right = Cast(std::move(right), type);
    // A division by zero is left for the evaluator to report.
    if (isConstant(left) && isConstant(right) && !(op == Op::Divide && IsZeroValue(right->value))) {
        return constant(EvaluateBinaryOp(op, left->value, right->value));
    }
    return node(op, isCondition(op) ? Type::Int : type, std::move(left), std::move(right));
}

Tree TreeBuilder::logical(Op op, Tree left, Tree right) {
    left = Cond(std::move(left));
    right = Cond(std::move(right));
    if (!isConstant(left)) return node(op, Type::Int, std::move(left), std::move(right));
    // Zero decides an And, nonzero an Or, and then the left side is the result: 0 && x1 gives 0.
    // Otherwise the right side is, which Cond has already reduced to 0 or 1. A dropped right side
    // takes its assignments with it.
    const bool decided = IsZeroValue(left->value) == (op == Op::And);
    return std::move(decided ? left : right);
}

}  // namespace expr

// The destructor frees both operands first, each through this function again; the limit on height
// bounds that recursion.
void EXPR_FreeExpression(ExprTree* tree) {
    if (!tree) return;
    tree->~ExprTree();
    IMM_freememory(tree);
}
