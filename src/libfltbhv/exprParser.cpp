// The grammar of formulas, one function to a rule. The parse goes on after an error, so that one
// compilation can report several.

#include "libfltbhv/exprTree.h"

namespace expr {
namespace {

/// How many rules that can recurse may be open at once; a pair of parentheses takes four.
constexpr int maxNesting = 1000;

// Each rule starts with the scanner on its first token and leaves it on the first token that it
// does not use. A rule can return a null tree, so callers test a tree before they look into it.
class Parser {
public:
    explicit Parser(Scanner& scanner) : scanner_(scanner), build_(scanner) {}

    // The value of the list is that of its last expression; earlier ones are kept only for their
    // side effects. In "x = 1; 2; x" the 2 is dropped with a warning, and the result is the
    // sequence of x = 1 and x.
    Tree ExpressionList() {
        Tree earlier;
        Tree last = expression();
        while (scanner_.token() == Token::Semicolon) {
            if (scanner_.hasTooManyErrors()) return nullptr;
            scanner_.NextToken();
            // A semicolon at the very end is allowed, and `last` then remains the value.
            if (scanner_.token() == Token::End) break;

            Tree next = expression();
            if (last && last->hasSideEffect) {
                earlier = build_.sequence(std::move(earlier), std::move(last));
            } else {
                scanner_.Warning("expression statement has no side-effect");
            }
            last = std::move(next);
        }
        return build_.sequence(std::move(earlier), std::move(last));
    }

private:
    Tree expression() {
        Tree tree = nested(&Parser::assignment);
        while (accept(Token::Comma)) {
            // Unlike a final semicolon, a final comma is an error.
            if (scanner_.token() == Token::End) {
                scanner_.Error("expression required after ',' operator");
                break;
            }
            if (!tree || !tree->hasSideEffect) {
                scanner_.Warning("lhs of ',' operator has no side-effect");
                // Only the right side gives the value, so a left side without effect can be
                // dropped.
                tree.reset();
            }
            tree = build_.sequence(std::move(tree), nested(&Parser::assignment));
        }
        return tree;
    }

    Tree expressionClosedBy(Token closing) {
        Tree tree = expression();
        Match(closing);
        return tree;
    }

    Tree assignment() {
        Tree tree = nested(&Parser::conditional);
        if (!accept(Token::Assign)) return tree;
        // Recursion on the right groups a = b = 1 as a = (b = 1).
        return build_.AsgnTree(std::move(tree), nested(&Parser::assignment));
    }

    Tree conditional() {
        Tree tree = nested(&Parser::binary, TokenPrec(Token::Or));
        if (!accept(Token::Question)) return tree;
        // The middle part is parsed in a statement of its own, because the order in which function
        // arguments are evaluated is not fixed and the tokens must be taken in order.
        Tree ifTrue = expressionClosedBy(Token::Colon);
        // The last part is a conditional and not an assignment: a ? b : c ? d : e groups to the
        // right, while a ? b : c = 1 is read as (a ? b : c) = 1.
        return build_.CondTree(std::move(tree), std::move(ifTrue), nested(&Parser::conditional));
    }

    // Takes operators that bind at least as tightly as minPrecedence. In 1 - 2 * 3 - 4 the right
    // side of the first minus is parsed with 13, so it takes * (13) but stops at the second minus
    // (12). This gives (1 - 2 * 3) - 4.
    Tree binary(int minPrecedence) {
        Tree tree = nested(&Parser::unary);
        while (TokenPrec(scanner_.token()) >= minPrecedence) {
            const Token token = take();
            // Adding 1 makes equal operators group to the left, which subtraction and division
            // need. Without it, a || b || c becomes a || (b || c).
            const bool groupsRight = token == Token::Or || token == Token::And;
            Tree right = nested(&Parser::binary, TokenPrec(token) + (groupsRight ? 0 : 1));
            tree = build_.OpTree(token, std::move(tree), std::move(right));
        }
        return tree;
    }

    Tree unary() {
        // Kept here because accept moves the scanner on.
        const Token token = scanner_.token();
        if (accept(Token::Plus) || accept(Token::Minus) || accept(Token::Not)) {
            return build_.unary(token, nested(&Parser::unary));
        }
        return postfix(accept(Token::Open) ? expressionClosedBy(Token::Close) : primary());
    }

    Tree primary() {
        const Token token = scanner_.token();
        Tree tree;
        if (token == Token::Integer || token == Token::Floating) {
            tree = build_.constant(scanner_.value());
        } else if (token == Token::Identifier) {
            // The scanner has already reported an unknown name, so a 0 takes its place and the
            // parse goes on.
            tree = scanner_.symbol() ? build_.reference(*scanner_.symbol()) : build_.constant(0);
        } else {
            scanner_.Error("illegal expression; constant or identifier expected");
            tree = build_.constant(0);
        }
        // This comes last, since it replaces the value and symbol used above. It also steps over a
        // token that fits nowhere, so the parse moves forward.
        scanner_.NextToken();
        return tree;
    }

    Tree postfix(Tree tree) {
        while (scanner_.token() == Token::Open) {
            // The arguments are parsed even if there is nothing to call, so that errors inside
            // them are found too.
            if (!tree || tree->type != Type::Function) scanner_.Error("function expected");
            scanner_.NextToken();
            Tree list = scanner_.token() == Token::Close ? nullptr : arguments();
            Match(Token::Close);
            tree = build_.call(std::move(tree), std::move(list));
        }
        return tree;
    }

    // Builds the chain that the evaluator walks from the front: 1, 2, 3 becomes (1, (2, (3,
    // null))). The items are assignments and not expressions, because here a comma separates
    // arguments.
    Tree arguments() {
        Tree first = nested(&Parser::assignment);
        Tree rest = accept(Token::Comma) ? nested(&Parser::arguments) : nullptr;
        return build_.argument(std::move(first), std::move(rest));
    }

    /// Every cycle of rules passes through here, which bounds the stack.
    template <class... Arguments>
    Tree nested(Tree (Parser::*rule)(Arguments...), Arguments... arguments) {
        // The four rules for a pair of parentheses are assignment, conditional, binary and unary.
        // The outermost expression takes four as well, so 249 pairs around a constant fit, as 4 *
        // 250 = 1000, and one more is refused.
        if (nesting_ == maxNesting) {
            build_.refuseDepth();
            return nullptr;
        }
        ++nesting_;
        Tree tree = (this->*rule)(arguments...);
        --nesting_;
        return tree;
    }

    Token take() {
        const Token token = scanner_.token();
        scanner_.NextToken();
        return token;
    }

    bool accept(Token token) {
        if (scanner_.token() != token) return false;
        scanner_.NextToken();
        return true;
    }

    // A token that does not match is left in place for the rules that follow.
    void Match(Token required) {
        if (accept(required)) return;
        if (scanner_.token() == Token::End) {
            scanner_.Error("syntax error; expecting \"%s\"", TokenName(required));
        } else {
            scanner_.Error("syntax error; found \"%s\" expecting \"%s\"",
                           TokenName(scanner_.token()), TokenName(required));
        }
    }

    Scanner& scanner_;
    TreeBuilder build_;
    int nesting_ = 0;
};

}  // namespace
}  // namespace expr

ExprTree* EXPR_CompileExpression(const char* text, int maxErrors, ExprMessageFunc report) {
    // Empty text gives null without a message. Text of spaces alone goes on to the parser, which
    // reports the missing expression.
    if (!text || !*text) return nullptr;
    expr::Scanner scanner(text, maxErrors, report);
    expr::Tree tree = expr::Parser(scanner).ExpressionList();
    return scanner.hasErrors() ? nullptr : tree.release();
}
