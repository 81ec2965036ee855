#include "libkxkxs/commandScanner.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace kxs {
namespace {

struct Syntax {
    std::string_view word;
    Keyword keyword;
    bool hasName;
    int numbers;
};

// No word begins with another, so none needs white space after it.
constexpr Syntax grammar[] = {
    {"model", Keyword::Model, true, 0},
    {"shader", Keyword::Shader, true, 0},
    {"resetshader", Keyword::ResetShader, false, 0},
    {"rotate", Keyword::Rotate, false, 4},
    {"translate", Keyword::Translate, false, 3},
    {"scale", Keyword::Scale, false, 3},
    {"resetxform", Keyword::ResetXform, false, 0},
};

constexpr char whiteSpace[] = " \t\n\v\f\r";

// A loop: over the short runs between words, strspn costs more than it saves.
void skipSpace(const char*& text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
}

const Syntax* readKeyword(const char*& text) {
    skipSpace(text);
    for (const Syntax& syntax : grammar) {
        if (std::strncmp(text, syntax.word.data(), syntax.word.size()) != 0) continue;
        text += syntax.word.size();
        return &syntax;
    }
    return nullptr;
}

bool readName(const char*& text, std::string& name) {
    skipSpace(text);
    name.assign(text, std::strcspn(text, whiteSpace));
    text += name.size();
    return !name.empty();
}

char lowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDigit(c) || (lowerCase(c) >= 'a' && lowerCase(c) <= 'f');
}

/// Whether the text begins with the word, in any case.
bool startsWith(const char* text, std::string_view word) {
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (lowerCase(text[i]) != word[i]) return false;
    }
    return true;
}

// How much of the text the scan format's %f takes: as much as can still begin a number, so that
// an exponent may lack its digits ("1e", "3e+") and a "nan" ends before any "(". 0 where it finds
// no number, as in ".", "0x", or an "inf" whose "inity" is cut short.
std::size_t numberLength(const char* text) {
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    if (startsWith(p, "nan")) return p + 3 - text;
    if (startsWith(p, "inf")) {
        if (lowerCase(p[3]) != 'i') return p + 3 - text;
        return startsWith(p, "infinity") ? p + 8 - text : 0;
    }

    const bool hex = p[0] == '0' && lowerCase(p[1]) == 'x';
    if (hex) p += 2;
    const auto isMantissaDigit = hex ? isHexDigit : isDigit;
    const char* const mantissa = p;
    while (isMantissaDigit(*p)) ++p;
    std::size_t digits = p - mantissa;
    if (*p == '.') {
        const char* const fraction = ++p;
        while (isMantissaDigit(*p)) ++p;
        digits += p - fraction;
    }
    if (p == mantissa) return 0;
    // "0x." is a number, 0, that takes no exponent; "." is none.
    if (digits == 0) return hex ? p - text : 0;

    if (lowerCase(*p) == (hex ? 'p' : 'e')) {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        while (isDigit(*p)) ++p;
    }
    return p - text;
}

// Not sscanf, which measures all the rest of the text at every call.
bool readNumber(const char*& text, float& number) {
    skipSpace(text);
    const std::size_t length = numberLength(text);
    if (length == 0) return false;
    // Of the text taken alone, as strtof would read on through the "(1)" of "nan(1)".
    number = std::strtof(std::string(text, length).c_str(), nullptr);
    text += length;
    return true;
}

}  // namespace

std::optional<Command> CommandScanner::next() {
    const char* text = position_;
    const Syntax* const syntax = readKeyword(text);
    if (!syntax) return std::nullopt;

    Command command{syntax->keyword, {}, {}};
    if (syntax->hasName && !readName(text, command.name)) return std::nullopt;
    for (int i = 0; i < syntax->numbers; ++i) {
        if (!readNumber(text, command.numbers[i])) return std::nullopt;
    }
    skipSpace(text);
    position_ = text;
    return command;
}

}  // namespace kxs
