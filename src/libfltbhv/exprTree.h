// A compiled formula, and how it is put together: types are checked, conversions are made explicit,
// and whatever is constant is folded.
#pragma once

#include <memory>

#include "libfltbhv/exprScanner.h"

namespace expr {

struct FreeTree {
    void operator()(ExprTree* tree) const { EXPR_FreeExpression(tree); }
};

using Tree = std::unique_ptr<ExprTree, FreeTree>;

}  // namespace expr

struct ExprTree {
    expr::Op op;
    expr::Type type;
    /// Operands. A call has its function and first argument, an argument its value and the next
    /// argument, a conditional its condition and a pair.
    expr::Tree left;
    expr::Tree right;
    expr::ExprValue value;
    const expr::ExprSymbol* symbol = nullptr;
    int height = 1;
    bool hasSideEffect = false;

    /// Whether this is a reference to a symbol of that kind.
    bool names(expr::ExprSymbol::Kind kind) const { return symbol && symbol->kind == kind; }
};

namespace expr {

/// Errors go to the scanner. After one a result may be null, so every operand may be null too.
class TreeBuilder {
public:
    explicit TreeBuilder(Scanner& scanner) : scanner_(scanner) {}

    Tree constant(const ExprValue& value);
    Tree reference(const ExprSymbol& symbol);
    Tree unary(Token token, Tree operand);
    Tree OpTree(Token token, Tree left, Tree right);
    Tree CondTree(Tree condition, Tree ifTrue, Tree ifFalse);
    Tree AsgnTree(Tree variable, Tree value);
    Tree sequence(Tree first, Tree second);
    /// `rest` is null behind the last argument, and `arguments` when there are none.
    Tree argument(Tree value, Tree rest);
    Tree call(Tree function, Tree arguments);

    /// Fails the compilation for a text that would need too much stack.
    void refuseDepth();

private:
    Tree node(Op op, Type type, Tree left = nullptr, Tree right = nullptr);
    Tree Cast(Tree tree, Type type);
    Tree Cond(Tree tree);
    Tree arithmetic(Op op, Tree left, Tree right);
    Tree logical(Op op, Tree left, Tree right);

    Scanner& scanner_;
};

}  // namespace expr
