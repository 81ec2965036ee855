#include "libkxkxs/commandScanner.h"

#include <cstdlib>
#include <cstring>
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

void skipSpace(const char*& text) {
    text += std::strspn(text, whiteSpace);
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

// Not sscanf, which measures all the rest of the text at every call.
bool readNumber(const char*& text, float& number) {
    char* end;
    number = std::strtof(text, &end);
    const bool found = end != text;
    text = end;
    return found;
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
