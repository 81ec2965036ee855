// What a load read and what it built, counted for the report at its end.
#pragma once

class kxGeoSet;

namespace flt {

void resetGeometryStatistics();

/// Counts `copies` faces of `vertices` vertices each.
void countFaces(int drawType, int vertices, int copies);
void countConcaveFace();
void countGState();

/// Counts one geoset of the finished scene, with its primitives.
void countGSet(const kxGeoSet* gset);

void reportGeometryStatistics();

}  // namespace flt
