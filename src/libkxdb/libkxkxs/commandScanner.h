// Splits the text of a scene list into commands.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace kxs {

enum class Keyword { Model, Shader, ResetShader, Rotate, Translate, Scale, ResetXform };

struct Command {
    Keyword keyword;
    std::string name;              ///< of a model or a shader
    std::array<float, 4> numbers;  ///< of a transform, in the order written
};

/// Reads the text once, from start to end. The text must outlive the scanner.
class CommandScanner {
public:
    explicit CommandScanner(const std::string& text)
        : position_(text.c_str()), end_(position_ + text.size()) {}

    /// Passes the next command and the white space around it. Where no whole command stands, it
    /// gives none and stays where it is.
    std::optional<Command> next();

    bool atEnd() const { return position_ == end_; }

private:
    const char* position_;
    const char* end_;
};

}  // namespace kxs
