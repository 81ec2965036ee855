/*
 * Turns one face of the image into a triangle of the current level, or into nothing if it has no
 * three usable corners. ParseTri first has readFace collect attributes, name and corners, which
 * takes the stream through the face whatever comes of it; only then does defineTri enter vertices,
 * normals and morph targets. Their ids are kept beside the vertex palette, so that faces with a
 * common palette vertex share them. ctx.tin and ctx.level must be set beforehand.
 */
#include <cmath>
#include <limits>

#include "wvcat/levels.h"
#include "wvcat/read/context.h"

namespace cat {
namespace {

namespace op = flt::op;
using flt::Field;

namespace faceRecord {
constexpr Field<std::uint32_t> flags{44};
constexpr std::uint32_t hidden = 0x04000000;
}  // namespace faceRecord

constexpr flt::TextField longId{4, maxNameLength};

/// A vertex list has one palette offset for each corner, and a morph vertex list two.
namespace cornerList {
constexpr Field<std::int32_t> vertex{4};
constexpr Field<std::int32_t> morphTarget{8};
constexpr std::size_t plainStride = 4;
constexpr std::size_t morphStride = 8;
}  // namespace cornerList

/// Null stands for a vertex that is not there or is of no use.
struct Corner {
    const FltVertex* vertex;
    const FltVertex* morphTarget;
};

struct Face {
    FltPoly attributes;
    std::string_view name;
    bool hidden;
    // Counts the corners of all lists, even those beyond the three kept, so that a quad is told
    // from a triangle.
    std::size_t numCorners;
    std::array<Corner, 3> corners;  ///< the first three
};

/// A mesh holds floats, so what a float cannot hold is not finite either.
template <class T>
bool isFinite(const std::array<T, 3>& vector) {
    return std::all_of(vector.begin(), vector.end(),
                       [](T v) { return std::abs(v) <= std::numeric_limits<float>::max(); });
}

template <class T>
G3D_Pt toPoint(const std::array<T, 3>& vector) {
    return {vector[0], vector[1], vector[2]};
}

const FltVertex* usableVertex(const CatIOContext& ctx, int offset) {
    const FltVertex* vertex = FLTVP_GetVertex(ctx.palette.pool, offset);
    return vertex && isFinite(vertex->position) ? vertex : nullptr;
}

void addCorners(const CatIOContext& ctx, bool morphing, Face& face) {
    using namespace cornerList;
    const flt::Fields list = wv::currentRecord(ctx.stream);
    const std::size_t stride = morphing ? morphStride : plainStride;
    // The length gives the count: 16 bytes hold (16 - 4) / 4 = 3 plain corners, and 28 bytes hold
    // (28 - 4) / 8 = 3 with morph targets.
    const std::size_t count = (list.size() - vertex.offset) / stride;
    for (std::size_t i = 0; i < count && face.numCorners + i < face.corners.size(); ++i) {
        face.corners[face.numCorners + i] = {
            usableVertex(ctx, list.get(vertex.at(i, stride))),
            morphing ? usableVertex(ctx, list.get(morphTarget.at(i, stride))) : nullptr};
    }
    face.numCorners += count;
}

Face readFace(const CatIOContext& ctx) {
    FltStream* stream = ctx.stream;
    const flt::Fields record = wv::currentRecord(stream);
    Face face{};
    FLTSTR_CopyRecordData(stream, face.attributes.data(), 0, face.attributes.size());
    face.name = record.text(flt::bead::id);
    face.hidden = record.get(faceRecord::flags) & faceRecord::hidden;

    // A long id replaces the short name. The search stops at a push or pop, so that it cannot take
    // the id of a later face.
    if (FLTSTR_SkipUntil(stream, op::push, op::pop, op::longId, op::none) == op::longId) {
        face.name = wv::currentRecord(stream).text(longId);
    }
    if (FLTSTR_SkipUntil(stream, op::push, op::pop, op::none) != op::push) return face;
    for (int opcode = FLTSTR_NextRecord(stream); opcode != op::pop && opcode != op::none;
         opcode = FLTSTR_NextRecord(stream)) {
        if (opcode == op::vertexList) addCorners(ctx, false, face);
        if (opcode == op::morphVertexList) addCorners(ctx, true, face);
    }
    return face;
}

bool isTriangle(const Face& face) {
    const auto& [a, b, c] = face.corners;
    return face.numCorners == 3 && a.vertex && b.vertex && c.vertex;
}

PaletteIds& idsOf(CatIOContext& ctx, const FltVertex& vertex) {
    Palette& palette = ctx.palette;
    // The address gives the position, so the vertex must lie in this palette's pool. Ids of an
    // earlier section are dropped here, on first use; a new entry has section 0 while readPalette
    // counts from 1, so it is renewed too.
    PaletteIds& ids = palette.ids[static_cast<std::uint32_t>(&vertex - &(*palette.pool)[0])];
    if (ids.section != palette.section) ids = {.section = palette.section};
    return ids;
}

TIN_Id defineVertex(CatIOContext& ctx, const FltVertex& vertex) {
    TIN_Id& id = idsOf(ctx, vertex).vertex;
    const G3D_Pt position = toPoint(vertex.position);
    // The id is not tied to a level: a vertex first met in one level keeps it in the later levels
    // of the section.
    if (id == nil) id = TIN_DefineVertex(ctx.tin, &position);
    return id;
}

TIN_Id defineNormal(CatIOContext& ctx, const FltVertex& vertex) {
    if (!vertex.hasNormal || !isFinite(vertex.normal)) return nil;
    TIN_Id& id = idsOf(ctx, vertex).normal;
    const G3D_Pt normal = toPoint(vertex.normal);
    if (id == nil) id = TIN_DefineNormal(ctx.tin, &normal);
    return id;
}

void defineMorphTarget(CatIOContext& ctx, TIN_Id vertex, const FltVertex& target) {
    PaletteIds& ids = idsOf(ctx, target);
    // A target entered at level 0 and met again at level 1 is entered anew. Within one level its
    // id is reused, and only tied to a further vertex.
    if (ids.morphLevel == ctx.level) {
        TIN_DefineMorphVertexId(ctx.tin, vertex, ids.morphVertex);
        return;
    }
    const G3D_Pt position = toPoint(target.position);
    ids.morphVertex = TIN_DefineMorphVertex(ctx.tin, vertex, &position);
    ids.morphLevel = ctx.level;
}

/// Nil when corners merge.
TIN_Id defineTri(CatIOContext& ctx, const Face& face) {
    std::array<TIN_Id, 3> vertices;
    for (int i = 0; i < 3; ++i) vertices[i] = defineVertex(ctx, *face.corners[i].vertex);
    const TIN_Id id = defineTriUnlessCollapsed(ctx.tin, vertices);
    if (id == nil) return nil;

    TIN_Tri& tri = *TIN_GetTri(ctx.tin, id);
    if (face.hidden) tri.flags |= TIN_TRI_HIDDEN;
    for (int i = 0; i < 3; ++i) {
        const Corner& corner = face.corners[i];
        // If corners 0, 1, 2 are stored as 0, 2, 1, the normals of corner 1 belong in place 2, so
        // the place is looked up by vertex id.
        const int stored = cornerOf(tri, vertices[i]);  // a clockwise face has been turned over
        tri.normal[stored] = defineNormal(ctx, *corner.vertex);
        if (!corner.morphTarget) continue;
        tri.morphnormal[stored] = defineNormal(ctx, *corner.morphTarget);
        defineMorphTarget(ctx, vertices[i], *corner.morphTarget);
    }
    return id;
}

}  // namespace

void ParseTri(CatIOContext& ctx) {
    const Face face = readFace(ctx);
    const TIN_Id tri = isTriangle(face) ? defineTri(ctx, face) : nil;
    if (tri == nil) return;
    nameTri(ctx, face.name, tri);
    // The index is a position in a list that all files of the reading share. Faces that gave no
    // triangle are not in it.
    if (const CatIOAttrs* attrs = ctx.reading.attrs; attrs && attrs->faces) {
        TIN_GetTri(ctx.tin, tri)->attrindex = attrs->faces->append(face.attributes);
    }
}

}  // namespace cat
