// The implicit builder: one for the process, which sorts primitives by a current state and makes a
// node of them. States can be saved by name. Every name that it is given is copied.
#pragma once

#include "kx/builder.h"
#include "kx/node.h"

/// Drops what was added and not built.
KX_API void kxdResetBldrGeometry();
/// Makes the default state current, which inherits everything. Saved states stay.
KX_API void kxdResetBldrState();

/// The builder's own material or texture, to fill in and pass to `kxdBldrStateAttr` and to nothing
/// else; null for another type.
KX_API kxObject* kxdGetTemplateObject(const kxType* type);

/// `mode` is that of a kxGeoState, or a token from `kxdAddState`.
KX_API void kxdBldrStateMode(int mode, int value);
/// Copies the settings of a material or a texture; null sets none. A texture is read from the file
/// that it names when geometry first uses it, and is shared for as long as some scene holds it.
KX_API void kxdBldrStateAttr(int which, const kxObject* attribute);

/// Saving under a name again replaces the state there.
KX_API void kxdSaveBldrState(const char* name);
/// A name that was never saved gives the default state.
KX_API void kxdLoadBldrState(const char* name);

/// Adds records under the current state, as `kxdAddGeom` does.
KX_API void kxdAddBldrGeom(kxdBldrGeom* geoms, int count);

/// A node with all that was added since the last build, which has no references and is the
/// caller's; null if there is nothing.
KX_API kxNode* kxdBuild();

/// The token of a mode that a kxGeoState does not have; the same name always gives the same token.
/// Geometry for which the mode is not 0 is built under a group of that name, whose draw callbacks
/// get a block of `dataSize` bytes that starts with the mode's value as an int.
KX_API int kxdAddState(const char* name, std::size_t dataSize);

enum KxStateCallback : int { KxStateBeforeDraw = 3, KxStateAfterDraw = 4 };

KX_API void kxdStateCallback(int token, KxStateCallback which, kxNodeTravFunc callback);

/// Values of an added mode that generates texture coordinates.
enum KxTexgenExt : int { KxTexgenExtOff = 0, KxTexgenExtReflection = 3 };

/// The callbacks of such a mode. Between the two, `kxdGetTexgenExt` gives its value to whoever
/// draws.
KX_API int kxdPreDrawTexgenExt(kxTraverser* traverser, void* data);
KX_API int kxdPostDrawTexgenExt(kxTraverser* traverser, void* data);
KX_API int kxdGetTexgenExt();

/// How names of each kind are compared. It is kept for the getter: names are always compared as
/// text.
enum KxBldrAttr : int { KxBldrNodeNames = 0, KxBldrStateNames = 1, KxBldrModeNames = 2 };
using kxdNameCompare = int (*)(const char* a, const char* b);

KX_API void kxdBldrAttr(KxBldrAttr which, kxdNameCompare compare);
KX_API kxdNameCompare kxdGetBldrAttr(KxBldrAttr which);
