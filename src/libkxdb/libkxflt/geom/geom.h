// What the record walk sees of the geometry module: it hands over faces one by one, and then asks
// for the node that draws them.
#pragma once

#include "base/export.h"

class kxNode;
struct LookAheadInfo;
struct WvFile;

/// Converts a face or light-point record with the records that belong to it, and keeps the result
/// for the next `fltMakeGeometry`; with `skip` it only consumes them. Returns the first record that
/// it did not consume. That one may lie inside the face's own push: `info->openPushes` then tells
/// how many pops are still to come. A light point may set `info->adapter`.
KX_API char* fltAddGeometry(WvFile* file, char* record, LookAheadInfo* info, int skip);

/// The faces added since the last call: a geode, a billboard, a group of these, or null for none.
/// The node is the caller's.
KX_API kxNode* fltMakeGeometry(WvFile* file);

namespace flt {

/// The first record that `fltAddGeometry` would not consume behind the face at `record`.
char* faceEnd(const WvFile& file, char* record);

/// Starts a load. Makes a shared palette if none is current.
void geomInit();

/// Ends a load, successful or not: reports the statistics of `RootWvFile`, and drops the faces and
/// the adapter records that the module still holds. The shared palette stays.
void geomExit();

}  // namespace flt
