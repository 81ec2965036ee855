// The graphics states of the loaded faces, and the objects that those states use. A palette
// outlives a load, so that later loads share them too.
//
// A palette has one or more render maps: parallel lists of graphics states, each with a mask of the
// attributes that matter in it. A face has one index, which is good in every map.
//
// The application may change the objects of a palette. A face never gets one that no longer fits
// it; one that a node callback changes may go unnoticed by faces that it newly fits, until the next
// load. No callback may free or replace the palette that a load is using.
#pragma once

#include <cstdint>

#include "base/export.h"

class kxGeoState;
class kxList;
struct PolyState;

namespace flt {

/// The kinds of shared object, which are also the bits of a render map's mask.
namespace attr {
constexpr std::uint32_t lpState = 0x0001;
constexpr std::uint32_t texture = 0x0010;  ///< in a mask it covers the detail texture too
constexpr std::uint32_t detail = 0x0020;
constexpr std::uint32_t texEnv = 0x0040;
constexpr std::uint32_t texGen = 0x0080;
constexpr std::uint32_t material = 0x0100;
constexpr std::uint32_t irMaterial = 0x0200;  ///< in a mask it takes the place of `material`
constexpr std::uint32_t feature = 0x1000;
}  // namespace attr

}  // namespace flt

/// What a shared object was first made for.
struct FltAttrKey {
    std::uint32_t kind;  ///< one of `flt::attr`; 0 in an empty key
    std::int32_t value;  ///< a palette index, an infrared material code or a feature ID

    bool operator==(const FltAttrKey&) const = default;
};

struct SharedObj {
    void* object;  ///< holds one reference
    FltAttrKey key;
};

/// Called right after a shared object is made, with its key and a mask of 0, and right after a
/// graphics state is made, with no key and the mask of its map. It may change that object, and
/// nothing else of the palette. The result is ignored.
using SharedObjPostCtorFunc = int (*)(void* object, const FltAttrKey* key, int mask, void* unused);

struct RenderMap {
    kxList* masks;    ///< one for each map, stored as the element itself
    kxList* gstates;  ///< a list of graphics states for each map
};

struct SharedPalette {
    RenderMap* renderMap;
    kxList* features;  ///< of `fltFeature`; the other lists hold `SharedObj` records
    kxList* lpStates;
    kxList* materials;
    kxList* texEnvs;
    kxList* textures;
    kxList* texGens;
    SharedObjPostCtorFunc postCtor;
};

/// Map 0 renders the visible materials, map 1 the infrared ones, and further maps have an empty
/// mask. There is at least one map.
KX_API SharedPalette* fltNewSharedPalette(int mapCount, SharedObjPostCtorFunc postCtor,
                                          void* arena);

/// Releases all that the palette holds; what a scene still uses lives on. If the palette was
/// current, none is afterwards.
KX_API void fltFreeSharedPalette(SharedPalette* palette);

/// Makes `palette`, which may be null, the one that loads use.
KX_API void fltApplySharedPalette(SharedPalette* palette);
KX_API SharedPalette* fltGetCurSharedPalette();

/// Both do nothing, or give 0, when there is no such map.
KX_API void fltRenderMapAttr(RenderMap* renderMap, int map, int mask);
KX_API int fltGetRenderMapAttr(const RenderMap* renderMap, int map);

/// The smallest index whose graphics states fit the bound face in every map; a new one if there is
/// none. -1 for a null palette.
KX_API int fltGetPaletteGStateIndex(SharedPalette* palette, const PolyState* poly);

/// A record that holds `object`, whose reference it takes over.
KX_API SharedObj* fltNewSharedObj(void* object, const FltAttrKey* key, void* arena);

/// Frees the record and releases its object. Takes null.
KX_API void fltFreeSharedObj(SharedObj* shared);

/// The record of `materials` that holds this very object, or null.
KX_API SharedObj* fltFindSharedMtl(const kxList* materials, const void* material);

namespace flt {

/// The graphics states of one render map; null when there is no such palette or map.
kxList* gstatesOfMap(const SharedPalette* palette, int map);

}  // namespace flt
