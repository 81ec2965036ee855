// Splits a formula into tokens. Every compile message goes out through the scanner, since it knows
// the position.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "libfltbhv/exprSymbols.h"
#include "libfltbhv/exprValue.h"
#include "libfltbhv/lnkExpr.h"

namespace expr {

enum class Token {
    End,
    Plus,
    Minus,
    Star,
    Slash,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Equal,
    NotEqual,
    Assign,
    Not,
    Or,
    And,
    Question,
    Colon,
    Comma,
    Semicolon,
    Open,
    Close,
    Integer,
    Floating,
    Identifier,
};

/// What messages call the token.
const char* TokenName(Token token);

/// How tightly the token binds between two operands; 0 when it cannot stand there.
int TokenPrec(Token token);

/// What the token does between two operands, or `Op::None`.
Op TokenTreeOp(Token token);

class Scanner {
public:
    /// Starts on the first token. The text must outlive the scanner.
    Scanner(std::string_view text, int maxErrors, ExprMessageFunc report);

    Token token() const { return token_; }
    /// Of a numeric constant.
    const ExprValue& value() const { return value_; }
    /// Of an identifier; null when it is unknown, which has been reported.
    const ExprSymbol* symbol() const { return symbol_; }

    void NextToken();
    void skipToEnd();

    [[gnu::format(printf, 2, 3)]] void Error(const char* format, ...);
    [[gnu::format(printf, 2, 3)]] void Warning(const char* format, ...);
    bool hasErrors() const { return errorCount_ > 0; }
    bool hasTooManyErrors() const { return errorCount_ >= maxErrors_; }

private:
    char peek(std::size_t ahead = 0) const;
    bool accept(std::string_view anyOf);
    void skipDigits();
    void skipSpace();
    std::string tokenText() const;

    bool scanToken();
    bool scanPunctuation();
    void scanNumber();
    void scanInteger(std::string_view digits, unsigned base);
    void scanFloating();
    void scanIdentifier();
    void skipInvalidCharacter();

    void SendMessage(ExprMessageKind kind, const char* format, std::va_list arguments);

    std::string_view text_;
    std::size_t cursor_ = 0;
    std::size_t tokenStart_ = 0;
    std::size_t lineStart_ = 0;
    int lineNumber_ = 1;

    Token token_ = Token::End;
    ExprValue value_;
    const ExprSymbol* symbol_ = nullptr;

    ExprMessageFunc report_;
    int maxErrors_;
    int errorCount_ = 0;
    std::size_t lastReported_ = std::string_view::npos;
};

}  // namespace expr
