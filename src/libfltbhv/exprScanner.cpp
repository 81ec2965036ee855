/*
 * Cuts the text of a formula into tokens, one at a time, and reports what is wrong with it.
 * NextToken repeats scanToken, which picks a scan function by the first character, and skips
 * characters that start no token. The current token, with its value or symbol, stays in the
 * scanner until the next call. Error and Warning both go through SendMessage, which places a
 * message by the start of the current token and of its line.
 */
#include "libfltbhv/exprScanner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "libfltbhv/characters.h"

namespace expr {
namespace {

constexpr std::size_t maxMessageText = 255;

// A higher precedence binds tighter, and 0 marks tokens that are not operators. Op::None means
// that the token does not name a binary operation by itself.
struct TokenInfo {
    const char* name;
    int precedence = 0;
    Op op = Op::None;
};

/// In the order of `Token`.
constexpr TokenInfo tokens[] = {
    {"EOI"},
    {"+", 12, Op::Add},
    {"-", 12, Op::Subtract},
    {"*", 13, Op::Multiply},
    {"/", 13, Op::Divide},
    {"<", 10, Op::Less},
    {"<=", 10, Op::LessEqual},
    {">", 10, Op::Greater},
    {">=", 10, Op::GreaterEqual},
    {"==", 9, Op::Equal},
    {"!=", 9, Op::NotEqual},
    {"=", 2},
    {"!", 14},
    {"||", 4, Op::Or},
    {"&&", 5, Op::And},
    {"?", 3},
    {":", 3},
    {",", 1},
    {";"},
    {"("},
    {")"},
    {"numeric constant"},
    {"numeric constant"},
    {"identifier"},
};
// The table is indexed by Token, so a missing row would shift all those after it. This catches a
// wrong number of rows but not a wrong order.
static_assert(std::size(tokens) == static_cast<std::size_t>(Token::Identifier) + 1);

// Only meaningful for hexadecimal digits: 'F' gives 'f' - 'a' + 10 = 15.
unsigned digitValue(char c) {
    return isDigit(c) ? c - '0' : toLower(c) - 'a' + 10;
}

}  // namespace

const char* TokenName(Token token) {
    return tokens[static_cast<int>(token)].name;
}

int TokenPrec(Token token) {
    return tokens[static_cast<int>(token)].precedence;
}

Op TokenTreeOp(Token token) {
    return tokens[static_cast<int>(token)].op;
}

// At least one error is allowed for, even if the caller passes 0 or less. Reading the first token
// here lets the parser look at token() from the start.
Scanner::Scanner(std::string_view text, int maxErrors, ExprMessageFunc report)
    : text_(text), report_(report), maxErrors_(std::max(maxErrors, 1)) {
    NextToken();
}

void Scanner::NextToken() {
    while (!scanToken()) skipInvalidCharacter();
}

void Scanner::skipToEnd() {
    cursor_ = text_.size();
    token_ = Token::End;
    maxErrors_ = errorCount_;  // whatever seems to be missing now is not the text's fault
}

char Scanner::peek(std::size_t ahead) const {
    // The '\0' past the end belongs to no character class, so the loops over digits, letters and
    // spaces stop there without a check of their own.
    return cursor_ + ahead < text_.size() ? text_[cursor_ + ahead] : '\0';
}

bool Scanner::accept(std::string_view anyOf) {
    if (anyOf.find(peek()) == std::string_view::npos) return false;
    ++cursor_;
    return true;
}

void Scanner::skipDigits() {
    while (isDigit(peek())) ++cursor_;
}

void Scanner::skipSpace() {
    while (isSpace(peek())) {
        // "\r\n" counts as one line end, at the '\n', while a lone '\r' counts by itself.
        const bool endsLine = peek() == '\n' || (peek() == '\r' && peek(1) != '\n');
        ++cursor_;
        if (endsLine) {
            lineStart_ = cursor_;
            ++lineNumber_;
        }
    }
}

std::string Scanner::tokenText() const {
    return std::string(text_.substr(tokenStart_, cursor_ - tokenStart_));
}

bool Scanner::scanToken() {
    skipSpace();
    tokenStart_ = cursor_;
    if (cursor_ == text_.size()) {
        token_ = Token::End;
    } else if (isDigit(peek()) || (peek() == '.' && isDigit(peek(1)))) {
        scanNumber();
    } else if (isWordCharacter(peek())) {
        scanIdentifier();
    } else {
        return scanPunctuation();
    }
    return true;
}

// The longest match wins, so "<=" is not read as "<" and "=". The range from Plus to Close leaves
// out rows whose names are only descriptions, such as "identifier". If nothing matches, the cursor
// stays where it is.
bool Scanner::scanPunctuation() {
    std::size_t longest = 0;
    for (int i = static_cast<int>(Token::Plus); i <= static_cast<int>(Token::Close); ++i) {
        const std::string_view name = tokens[i].name;
        if (name.size() > longest && text_.substr(cursor_).starts_with(name)) {
            longest = name.size();
            token_ = static_cast<Token>(i);
        }
    }
    cursor_ += longest;
    return longest > 0;
}

void Scanner::scanNumber() {
    if (peek() == '0' && toLower(peek(1)) == 'x') {
        const std::size_t first = cursor_ += 2;
        while (isHexDigit(peek())) ++cursor_;
        // With no digits, scanInteger still makes an Integer token with the value 0, so the parser
        // can go on.
        if (cursor_ == first) Error("invalid hexadecimal constant");
        return scanInteger(text_.substr(first, cursor_ - first), 16);
    }

    skipDigits();
    // This comes before the octal check, so 08.5 is a valid floating constant while 08 is an
    // error.
    if (peek() == '.' || toLower(peek()) == 'e') return scanFloating();

    const std::string digits = tokenText();
    const bool octal = digits.front() == '0';
    if (octal && digits.find_first_of("89") != std::string::npos) {
        Error("invalid octal constant \"%s\"", digits.c_str());
    }
    scanInteger(digits, octal ? 8 : 10);
}

// 2147483647 is the largest constant that stays signed, and 2147483648 becomes unsigned.
// 4294967296 no longer fits 32 bits, so it gives a warning and 2147483647. The check after every
// digit keeps the 64-bit sum from overflowing.
void Scanner::scanInteger(std::string_view digits, unsigned base) {
    constexpr std::uint64_t largestInt = std::numeric_limits<std::int32_t>::max();
    std::uint64_t number = 0;
    for (const char digit : digits) {
        number = number * base + digitValue(digit);
        if (number > std::numeric_limits<std::uint32_t>::max()) {
            Warning("overflow in integer constant \"%s\"", tokenText().c_str());
            number = largestInt;
            break;
        }
    }
    token_ = Token::Integer;
    value_ = number <= largestInt ? ExprValue(static_cast<std::int32_t>(number))
                                  : ExprValue(static_cast<std::uint32_t>(number));
}

void Scanner::scanFloating() {
    if (accept(".")) skipDigits();
    if (accept("eE")) {
        // The sign is optional, but at least one digit has to follow: "1e+" is an error.
        accept("+-");
        if (!isDigit(peek())) Error("invalid floating constant \"%s\"", tokenText().c_str());
        skipDigits();
    }

    const std::string text = tokenText();
    // strtod sets errno on a range error but does not clear it otherwise.
    errno = 0;
    const double number = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE) {
        // An overflow gives infinity. Any other range error is an underflow, whether the result
        // is zero, subnormal or rounded up to the smallest normal double.
        const bool underflow = std::isfinite(number);
        Warning(underflow ? "underflow in floating constant \"%s\""
                          : "overflow in floating constant \"%s\"",
                text.c_str());
    }
    token_ = Token::Floating;
    value_ = number;
}

void Scanner::scanIdentifier() {
    while (isWordCharacter(peek())) ++cursor_;
    const std::string name = tokenText();
    token_ = Token::Identifier;
    symbol_ = LookupSymbol(name);
    // The token stays an Identifier with a null symbol, which the parser has to check for.
    if (!symbol_) Error("unknown identifier \"%s\"", name.c_str());
}

void Scanner::skipInvalidCharacter() {
    // Moving on by one character here is what lets the loop in NextToken end. The unsigned type
    // keeps bytes above 127 from turning negative.
    const unsigned char c = text_[cursor_++];
    // The longest text, '\0377' with its quotes, has seven characters and the final null.
    char shown[8];
    std::snprintf(shown, sizeof shown, c >= ' ' && c <= '~' ? "'%c'" : "'\\0%o'", c);
    Error("invalid character %s", shown);
}

void Scanner::Error(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    // Sent before the count rises, so SendMessage judges by the errors before this one. An error
    // counts even if its message is held back.
    SendMessage(ExprError, format, arguments);
    va_end(arguments);
    if (errorCount_ < maxErrors_) ++errorCount_;
}

void Scanner::Warning(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    SendMessage(ExprWarning, format, arguments);
    va_end(arguments);
}

void Scanner::SendMessage(ExprMessageKind kind, const char* format, std::va_list arguments) {
    // Only the first message for a token is passed on, because further ones at the same place are
    // mostly consequences of it.
    if (!report_ || hasTooManyErrors() || lastReported_ == tokenStart_) return;
    lastReported_ = tokenStart_;

    char text[maxMessageText + 1];
    std::vsnprintf(text, sizeof text, format, arguments);
    // The line shown ends at a line break or after 255 characters, whichever comes first.
    const std::string_view rest = text_.substr(lineStart_, maxMessageText);
    const std::string line(rest.substr(0, rest.find_first_of("\r\n")));
    // The message points into local buffers, so the receiver must copy whatever it wants to keep
    // after the call. The column counts from 0.
    const ExprMessage message{kind, line.c_str(), lineNumber_,
                              static_cast<int>(tokenStart_ - lineStart_), text};
    report_(&message);
}

}  // namespace expr
