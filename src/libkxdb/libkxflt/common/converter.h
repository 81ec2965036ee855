// What an application may set before it loads a .flt file. Settings last for the process, and a
// load changes none of them.
//
// Each load reads the settings anew, but the shared palette (sharedPalette.h) keeps what earlier
// loads made. A texture is made once for each path, so a change of mode 8, the one mode that shapes
// a texture, does not reach a texture that an earlier load made; nor does a change of mode 13
// change the number of render maps of the palette. After `fltFreeSharedPalette` the next load makes
// a new palette, and everything in it, under the settings of its time.
#pragma once

#include "base/export.h"

class kxNode;
class kxuAutoList;
struct COMMENTcb;

namespace flt {

/// Selectors of `kxdConverterMode_flt`. A mode without a comment is on when it is not 0.
namespace mode {
enum Mode : int {
    flatten = 1,
    clean = 2,
    combineLods = 3,
    sequences = 4,
    materialBinding = 5,
    mesher = 6,  ///< passed on to the toolkit's triangle mesher
    computeNormals = 7,
    monochrome = 8,  ///< grey; a texture that the shared palette has stays as it was made
    layerMode = 9,   ///< the toolkit's layer mode for decals
    longIds = 10,
    units = 11,  ///< one of `units::Units`
    autoOrient = 12,
    gstateTables = 13,   ///< the render maps of a new palette; not 0: geosets carry state indexes
    useAttributes = 14,  ///< not implemented
    lpStateTex = 15,     ///< obsolete
    inheritGState = 16,
    oldStyleXRefs = 17,   ///< files that old revisions refer to use their own palettes
    forceXRefFlags = 18,  ///< a reference without palette flags counts as having all three
    transparency = 19,    ///< the toolkit's transparency mode for faces that need one
    textureMap = 20,
    catAlgorithm = 21,  ///< only stored
    catScaler = 22,     ///< 1: terrain follows the LOD scale, 2: the stress
    shareLpState = 23,
    useAlignZoffset = 24,
    collapseGeom = 25,
    behaviors = 26,
    centerClipTex = 27,
    sortFeature = 28,  ///< bit 1: faces, bit 2: light points
    lpStateAnim = 29,
    userDataSlot = 30,          ///< can be set once
    privateUserDataSlot = -11,  ///< can be set once
};
}  // namespace mode

/// The units in which a scene is delivered.
namespace units {
enum Units : int { metres, kilometres, feet, inches, nauticalMiles, count };
}

/// Selectors of `kxdConverterAttr_flt`.
namespace attribute {
enum Attribute : int {
    nodeCallback = 1,      ///< the address of a variable that holds a `NodeCallback`
    nodeCallbackData = 2,  ///< must start with an int: see `grouping`
    driverCallback = 3,    ///< the address of a variable that holds a `DriverCallback`
    driverCallbackData = 4,
};
}

/// Values of the first int of the node callback's data that steer the conversion. Under any
/// negative value each child of a switch gets a switch of its own, and the masks are not used.
namespace grouping {
enum Grouping : int {
    allLayers = -1,    ///< every group that is not animated becomes a layer
    codedLayers = -2,  ///< only those that have a layer code
};
}

/// Selectors of `kxdConverterVal_flt`.
namespace value {
enum Value : int {
    frameRate = 1,     ///< of the sequences that animated groups become
    alignZoffset = 2,  ///< the height of draped light points above the terrain
};
}

/// Told of each converted node; callbackRecords.h lists the opcodes and their data. The receiver
/// owns `data` and `comment`, which are toolkit memory, as is the comment's text.
///
/// A node is told of as it is made, and not every such node ends in the scene. The nodes of an
/// instance definition never do: each reference gets a clone, told of by event 1001, which shares
/// the callbacks and data of the node that it copies, and the definition's own nodes are freed when
/// the load ends. Cleaning asks first (event 1000), and a LOD that carries nothing may be merged
/// into another and deleted with no event at all. A node of the scene to which the receiver gives
/// traversal callbacks, traversal data or user data stays: neither cleaning nor the merging of
/// levels of detail removes it.
using NodeCallback = void (*)(kxNode* node, int opcode, void* data, COMMENTcb* comment,
                              void* userData);

/// Takes over the driver controls of a file's behaviours, which the loader then does not start.
using DriverCallback = void (*)(kxNode* root, kxuAutoList* controls, void* userData);

}  // namespace flt

/// An unknown selector gets a notice; the getters then return -1, null and 0.
KX_API void kxdConverterMode_flt(int which, int value);
KX_API int kxdGetConverterMode_flt(int which);
KX_API void kxdConverterAttr_flt(int which, void* attr);
/// For the two callbacks, the address of the variable that holds the callback.
KX_API void* kxdGetConverterAttr_flt(int which);
KX_API void kxdConverterVal_flt(int which, float value);
KX_API float kxdGetConverterVal_flt(int which);
