// The material palette: one table of 64 entries in old files, a record for each from revision 1510.
#pragma once

#include <array>

#include "base/export.h"

class kxList;
struct WvFile;

struct WvMaterial {
    std::array<float, 3> ambient;
    std::array<float, 3> diffuse;
    std::array<float, 3> specular;
    std::array<float, 3> emissive;
    float shininess;
    float alpha;
};

/// Makes `record` the material table of the current file, unless that file uses the table of one
/// that refers to it. With `mono` the record is turned grey in place. Returns 1.
KX_API int wvConvMatTable(char* record, int mono);

/// Adds a material record to a file's list. With `mono` the record is turned grey in place.
KX_API void fltAddMaterial(kxList* materials, char* record, int mono);

/// The material of that index in the palette that `file` uses, valid until the next call. Null for
/// a negative index, and null with a notice for one that the palette lacks.
KX_API const WvMaterial* fltGetMaterial(WvFile* file, int index);
