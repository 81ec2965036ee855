// The plug-in for scene lists: text that places models of any format under transforms and shaders.
//
//   model NAME             adds the model under the current matrix and shader
//   shader NAME            resetshader
//   rotate DEGREES X Y Z   translate X Y Z   scale X Y Z   resetxform
//
// Each transform acts after those before it.
#pragma once

#include "base/export.h"

class kxNode;

/// A group with a static transform for each model. After any failure it has what came before that,
/// with a warning and with its shaders unresolved. Null, with a warning, when the file is not
/// found, or when it is named by scene lists that include it, nest too deep or repeat too much.
KX_API kxNode* kxdLoadFile_kxs(const char* name);
