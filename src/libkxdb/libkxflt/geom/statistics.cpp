/*
 * Keeps one running tally in `counts` and prints it as a report in two parts. Faces as read come
 * in through `countFaces` and `countConcaveFace`, while `countGSet` and `countGState` add what was
 * built. The two parts need not agree, since faces are broken down by arithmetic on their vertex
 * counts and geosets by their primitive type. The report functions only read the tally, and the
 * figures add up until `resetGeometryStatistics` empties it.
 */
#include "libkxflt/geom/statistics.h"

#include <unordered_map>
#include <vector>

#include "base/saturate.h"
#include "kx/geoSet.h"
#include "kx/notify.h"
#include "libkxflt/geom/currentPalette.h"

namespace flt {
namespace {

using Count = std::int64_t;

/// The columns of `PolyCount`.
enum FaceKind { filled, outline };

struct Statistics {
    // The row is the vertex count itself, so row 4 holds the four-sided faces. There are no rows
    // until `countFaces` adds them.
    std::vector<std::array<Count, 2>> PolyCount;  ///< by the number of vertices
    Count ConcaveCount = 0;
    Count OmniCount = 0, BiCount = 0, UniCount = 0;

    Count GStateCount = 0, GSetCount = 0;
    Count PointCount = 0;
    Count LineCount = 0, LineStripCount = 0, LStripLineCount = 0;
    Count TriCount = 0, QuadCount = 0, TriStripCount = 0, TStripTriCount = 0;

    /// Adding up the strips of a geoset for every path to it would take too long.
    std::unordered_map<const kxGeoSet*, int> stripVertices;

    Count lightPoints() const { return OmniCount + BiCount + UniCount; }
} counts;

// The sum is taken once for each geoset address and kept until the next reset. A geoset whose
// strips change after its first count is still reported with the old sum.
Count verticesInStrips(const kxGeoSet* gset) {
    const auto [known, isNew] = counts.stripVertices.try_emplace(gset);
    if (isNew) known->second = gset->getNumVerts();
    return known->second;
}

template <class... Values>
void line(const char* format, Values... values) {
    // Text without values is passed through `%s`, so a percent sign in it is printed and not taken
    // for a conversion.
    if constexpr (sizeof...(values) == 0) {
        kxNotify(KxNotifyInfo, KxNotifyMore, "%s", format);
    } else {
        kxNotify(KxNotifyInfo, KxNotifyMore, format, values...);
    }
}

int shown(Count count) {
    return saturate<int>(static_cast<double>(count));
}

void lineIfAny(const char* format, Count count) {
    if (count > 0) line(format, shown(count));
}

float ratio(Count dividend, Count divisor) {
    return static_cast<float>(dividend) / static_cast<float>(divisor);
}

/// A face of n vertices makes n - 1 lines, or n - 2 triangles.
int fewestVertices(FaceKind kind) {
    return kind == outline ? 2 : 3;
}

Count primitivesOfFaces(FaceKind kind) {
    Count total = 0;
    // Starting at the smallest useful size keeps the factor at 1 or more and skips degenerate
    // faces. Filled faces with 5 vertices give 5 - 3 + 1 = 3 triangles each, so two of them add 6.
    // An empty table gives 0, and `reportFaces` then leaves out the section.
    for (int n = fewestVertices(kind); n < std::ssize(counts.PolyCount); ++n) {
        total += (n - fewestVertices(kind) + 1) * counts.PolyCount[n][kind];
    }
    return total;
}

void reportFaceSizes(FaceKind kind) {
    for (int n = fewestVertices(kind); n < std::ssize(counts.PolyCount); ++n) {
        const Count faces = counts.PolyCount[n][kind];
        if (faces > 0) line("      %3d sided:        %8d", n, shown(faces));
    }
}

void reportFaces() {
    if (counts.PointCount > 0) {
        line("    Light Points:");
        lineIfAny("      Omnidirectional:  %8d", counts.OmniCount);
        lineIfAny("      Bidirectional:    %8d", counts.BiCount);
        lineIfAny("      Unidirectional:   %8d", counts.UniCount);
        line("      Total:            %8d", shown(counts.lightPoints()));
    }
    if (const Count lines = primitivesOfFaces(outline)) {
        line("    Lines:");
        reportFaceSizes(outline);
        line("      Total lines:      %8d", shown(lines));
    }
    if (const Count triangles = primitivesOfFaces(filled)) {
        line("    Polygons:");
        reportFaceSizes(filled);
        lineIfAny("      Concave polygons: %8d", counts.ConcaveCount);
        line("      Total triangles:  %8d", shown(triangles));
    }
}

void reportObjects() {
    line("    Libkl data:");
    lineIfAny("      GeoSets:          %8d", counts.GSetCount);
    lineIfAny("      GeoStates:        %8d", counts.GStateCount);
    lineIfAny("      LPointStates:     %8d", current.SharedLptList.size());
    lineIfAny("      Materials:        %8d", current.SharedMtlList.size());
    lineIfAny("      Texture Envs:     %8d", current.SharedTevList.size());
    lineIfAny("      Texture Gens:     %8d", current.SharedTgnList.size());
    lineIfAny("      Textures:         %8d", current.SharedTexList.size());
}

void reportPoints() {
    if (counts.PointCount <= 0) return;
    line("    Points:");
    lineIfAny("      Omni. lights:     %8d", counts.OmniCount);
    lineIfAny("      Bi-dir. lights:   %8d", counts.BiCount);
    lineIfAny("      Uni-dir lights:   %8d", counts.UniCount);
    // Lights are tallied by `countFaces` and all points by `countGSet`, so plain points are what
    // is left: 100 points with 30 lights leave 70.
    lineIfAny("      Plain points:     %8d", counts.PointCount - counts.lightPoints());
    line("      Total:            %8d", shown(counts.PointCount));
}

void reportLines() {
    if (counts.LineCount <= 0 && counts.LStripLineCount <= 0) return;
    line("    Lines:");
    lineIfAny("      Independent:      %8d", counts.LineCount);
    if (counts.LStripLineCount <= 0) return;
    line("      In strips:        %8d", shown(counts.LStripLineCount));
    line("      Strip count:      %8d", shown(counts.LineStripCount));
    line("      Lines/Strip:      %11.2f", ratio(counts.LStripLineCount, counts.LineStripCount));
    line("      Total:            %8d", shown(counts.LStripLineCount + counts.LineCount));
}

void reportPolygons() {
    // A quad counts as two triangles: 10 in strips, 4 independent and 3 quads make 20.
    const Count triangles = counts.TStripTriCount + counts.TriCount + 2 * counts.QuadCount;
    if (triangles <= 0) return;
    line("    Polygons:");
    lineIfAny("      Independent tris: %8d", counts.TriCount);
    lineIfAny("      Independent quads:%8d", counts.QuadCount);
    if (counts.TStripTriCount > 0) {
        line("      Tris in strips:   %8d", shown(counts.TStripTriCount));
        line("      Strip count:      %8d", shown(counts.TriStripCount));
        line("      Tris/strip:       %11.2f", ratio(counts.TStripTriCount, counts.TriStripCount));
    }
    line("      Total triangles:  %8d", shown(triangles));
    // The divisor cannot be zero here, because `countGSet` raises `GSetCount` before it adds any
    // triangles.
    line("      Tris/GeoSet:      %11.2f", ratio(triangles, counts.GSetCount));
}

}  // namespace

// Assigning a fresh record also drops the strip sums, which are keyed by address and would be
// wrong for a new geoset at an old address.
void resetGeometryStatistics() {
    counts = {};
}

// Light points count one per vertex and leave before the face table: 5 vertices in 3 copies are 15
// lights. Any other type adds its copies to a single row, so the same numbers for a filled face
// add 3 to row 5.
void countFaces(int type, int vertices, int copies) {
    switch (type) {
        case drawType::omnidirectionalLight: counts.OmniCount += Count{vertices} * copies; return;
        case drawType::unidirectionalLight: counts.UniCount += Count{vertices} * copies; return;
        case drawType::bidirectionalLight: counts.BiCount += Count{vertices} * copies; return;
    }
    const bool isOutline = type == drawType::closedWireframe || type == drawType::openWireframe;
    // Row `vertices` must exist before it is indexed, hence the + 1. Rows that are added start at
    // zero.
    if (vertices >= std::ssize(counts.PolyCount)) counts.PolyCount.resize(vertices + 1);
    counts.PolyCount[vertices][isOutline ? outline : filled] += copies;
}

void countConcaveFace() {
    ++counts.ConcaveCount;
}

void countGState() {
    ++counts.GStateCount;
}

void countGSet(const kxGeoSet* gset) {
    ++counts.GSetCount;
    const Count primitives = kxGetGSetNumPrims(gset);
    switch (kxGetGSetPrimType(gset)) {
        case KxPrimPoints: counts.PointCount += primitives; break;
        case KxPrimLines: counts.LineCount += primitives; break;
        case KxPrimTriangles: counts.TriCount += primitives; break;
        case KxPrimQuads: counts.QuadCount += primitives; break;
        case KxPrimLineStrips:
        case KxPrimFlatLineStrips:
            counts.LineStripCount += primitives;
            // A strip has one line fewer than vertices, so strips of 4 and 6 vertices give 10 - 2
            // = 8 lines.
            counts.LStripLineCount += verticesInStrips(gset) - primitives;
            break;
        case KxPrimTriStrips:
        case KxPrimFlatTriStrips:
            counts.TriStripCount += primitives;
            // Each strip spends two vertices before its first triangle: strips of 5 and 4 vertices
            // give 9 - 4 = 5.
            counts.TStripTriCount += verticesInStrips(gset) - 2 * primitives;
            break;
    }
}

void reportGeometryStatistics() {
    kxNotify(KxNotifyInfo, KxNotifyMore, nullptr);
    kxNotify(KxNotifyInfo, KxNotifyPrint, "  OpenFlight geometry:");
    reportFaces();
    line("  Zelvane geometry:");
    reportObjects();
    reportPoints();
    reportLines();
    reportPolygons();
}

}  // namespace flt
