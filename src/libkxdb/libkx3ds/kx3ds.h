// The plug-in for 3D Studio files.
#pragma once

#include "base/export.h"

class kxNode;

/// The faces of all meshes that are in a material group, under their materials, in a node that is
/// named `name`. Null when the file is not found or has no such face, and, with a warning, when it
/// is of another format. Of a damaged file it takes the materials and meshes that lie whole before
/// the damage, with a warning that says where that is. It resets the implicit builder, and saves a
/// state there under the name of each material.
KX_API kxNode* kxdLoadFile_3ds(const char* name);
