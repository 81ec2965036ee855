/*
 * Rewrites formula text word by word into the spelling that the expression code accepts.
 * Everything that does not begin with a letter is copied unchanged, while each word is tried in
 * several cases and then against a table of old names. The count of changed words decides whether
 * a formula is replaced at all.
 */
#include "libfltbhv/lnkSpelling.h"

#include <algorithm>
#include <string>

#include "libfltbhv/characters.h"
#include "libfltbhv/lnkEdit.h"
#include "libfltbhv/lnkExpr.h"

namespace lnk {
namespace {

constexpr struct {
    std::string_view old;
    const char* now;
} oldNames[] = {
    {"ABS", "fabs"},    {"POW2", "pow(2,"},   {"POW3", "pow(3,"},
    {"POW4", "pow(4,"}, {"POW10", "pow(10,"},
};

std::string recased(std::string word, char (*recase)(char)) {
    std::transform(word.begin(), word.end(), word.begin(), recase);
    return word;
}

// The word as written wins, then its lower-case and upper-case forms, and only then the old names,
// compared in capitals. A word that nothing matches is returned unchanged and left for the parser
// to judge.
std::string respelled(const std::string& word) {
    const std::string upper = recased(word, expr::toUpper);
    for (const std::string& form : {word, recased(word, expr::toLower), upper}) {
        if (EXPR_ValidIdentifier(form.c_str())) return form;
    }
    for (const auto& name : oldNames) {
        if (upper == name.old) return name.now;
    }
    return word;
}

const char* skipWhile(const char* text, bool (*test)(char)) {
    while (test(*text)) ++text;
    return text;
}

const char* skipOpeningParenthesis(const char* text) {
    text = skipWhile(text, expr::isSpace);
    return *text == '(' ? skipWhile(text + 1, expr::isSpace) : text;
}

}  // namespace

void updateSpelling(LnkFormulaNode& formula) {
    char converted[LnkFormulaBufferSize];
    // A count of 0 covers a missing text, one that needs no change and one that is too long; the
    // formula is left alone in all three cases.
    if (LNK_ConvertFormula(formula.name, converted) > 0) LNK_SetFormula(&formula, converted);
}

}  // namespace lnk

int LNK_ConvertFormula(const char* text, char* converted) {
    if (!text || !converted) return 0;
    std::string result;
    int changes = 0;
    // For "POW2 ( x1)" the word becomes "pow(2,", the old parenthesis and the spaces around it are
    // skipped, and the rest is copied, which gives "pow(2,x1)" and one change.
    while (*text && result.size() < LnkFormulaBufferSize) {
        if (!expr::isLetter(*text)) {
            result += *text++;
            continue;
        }
        const std::string word(text, lnk::skipWhile(text, expr::isWordCharacter));
        const std::string spelling = lnk::respelled(word);
        text += word.size();
        result += spelling;
        if (spelling != word) ++changes;
        // The new spelling has opened the argument list already.
        if (spelling.ends_with(',')) text = lnk::skipOpeningParenthesis(text);
    }

    // The longest result that fits has 255 characters, as the terminator needs the last byte.
    if (result.size() >= LnkFormulaBufferSize) {
        *converted = '\0';
        return 0;
    }
    std::copy_n(result.c_str(), result.size() + 1, converted);
    return changes;
}
