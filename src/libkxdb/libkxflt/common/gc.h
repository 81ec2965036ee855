// Whose palettes a file uses. An external reference says, for each palette, whether the file that
// it names brings its own or takes that of the file that refers to it.
#pragma once

#include "base/export.h"

struct WvFile;

namespace flt::gc {

/// The indexes of a `WvGCAttr` and of a `WvOverrideFiles`.
enum Attribute : int {
    firstByte = 1,
    secondByte = 2,
    color = 3,
    material = 4,
    texture = 5,
    lineStyle = 6,
    sound = 7,
    lightSource = 8,
};
constexpr int attributeCount = 8;

/// The palettes that a file can take from the one that refers to it.
constexpr Attribute inheritable[] = {color, material, texture};

}  // namespace flt::gc

/// Two stored bytes and six flags, laid out as in an external reference record. A flag that is set
/// means that the file uses its own palette.
struct WvGCAttr {
    char bytes[8];
};

/// For each attribute, the file whose palette applies.
struct WvOverrideFiles {
    WvFile* files[flt::gc::attributeCount];
};

// Every function accepts null, and an index that names no attribute: it then does nothing and gives
// 0 or null.

/// The lowest bit of `ownPalettes` becomes the colour, material and texture flags. The other flags
/// are set.
KX_API WvGCAttr* wvNewGCAttr(int ownPalettes);
KX_API void wvFreeGCAttr(WvGCAttr* attr);
KX_API void wvCopyGCAttr(WvGCAttr* to, const WvGCAttr* from);
KX_API int wvGetGCAttrValue(const WvGCAttr* attr, int index);
KX_API void wvSetGCAttrValue(WvGCAttr* attr, int index, int value);

KX_API WvOverrideFiles* wvNewOverrideFiles();
KX_API void wvFreeWvOverrideFiles(WvOverrideFiles* set);
KX_API WvFile* wvGetOverrideFile(const WvOverrideFiles* set, int index);
KX_API void wvSetOverrideFile(WvOverrideFiles* set, int index, WvFile* file);

/// Fills the colour, material and texture entries of the file's set, each with the nearest file,
/// from this one up through those that refer to it, that has the flag.
KX_API void wvFindOverrideFiles(WvFile* file);

/// Compares the colour, material and texture entries. Null equals nothing.
KX_API int wvEqualOverrideFiles(const WvOverrideFiles* a, const WvOverrideFiles* b);

namespace flt {

/// The file in which `file` looks up members of a palette: its override file, or else itself.
WvFile* paletteOwner(WvFile* file, gc::Attribute palette);

/// Says that a lookup by `file` found no member `index` in `owner`'s palette. `palette` is the word
/// for it in the message, such as "material".
void reportMissingMember(const char* palette, const WvFile* file, const WvFile* owner, int index);

/// If the settings ask for it, gives a reference without any palette flag all three.
void CheckManualOverride_1420(WvGCAttr* attr);

}  // namespace flt
