// Collects the adapter records of the faces that are to be draped on terrain.
//
// Draping runs when every file has been walked and its image is gone, so a geode's `fltAdapters`
// points to copies of the records. Those last until `dropAdapters`, after which it points to none.
#pragma once

#include "kx/vector.h"

class fltAdapters;

namespace flt {

/// The adapter of light points that ask to be aligned but have none.
char* builtInAdapter();

/// The first face adapter since the last `takeAdapters` is the one that counts.
void noteFaceAdapter(const char* record);

/// `position` is that of the adapter's vertex, or null if the face has no such vertex.
void noteVertexAdapter(const char* record, const kxVec3* position);

/// What has been noted since the last call, which is now the caller's; null for nothing.
fltAdapters* takeAdapters();

void dropAdapters();

}  // namespace flt
