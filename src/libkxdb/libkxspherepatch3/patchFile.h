// The text of a .spherepatch3 file: lines of `name = value`, nine to a patch.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "base/export.h"
#include "libkxspherepatch3/patch.h"

namespace spherepatch {

/// A variable of the file, and where its value goes.
struct Variable {
    const char* name;
    const char* conversion;            ///< for `sscanf`
    double InputPatchParams::*number;  ///< null for the one that fills `texName`
};

KX_API const std::array<Variable, 9> variables;

/// The patches of a file in its order, each with its corners in order. If the file is missing,
/// those named as the format's two earlier versions would be are tried. Gives nothing, after a
/// warning, when none opens or a patch is incomplete; a value that is out of range is a fatal
/// error. A file with no patch gives none, after a warning that counts the lines that were not
/// understood.
std::optional<std::vector<InputPatchParams>> readPatchFile(const char* fileName);

}  // namespace spherepatch
