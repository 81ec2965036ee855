// The edges and triangles of a triangulated network, and their arrays.
#pragma once

#include <cstdint>

#include "wvessential/wvarray.h"

/// Vertices, morph vertices and normals are numbered by their point tables, edges and triangles by
/// their arrays. A deleted edge or triangle keeps its id until the network is compressed.
using TIN_Id = std::uint32_t;

constexpr TIN_Id TIN_NIL_VERT = 0xffffffff;
constexpr TIN_Id TIN_NIL_EDGE = 0xffffffff;
constexpr TIN_Id TIN_NIL_TRI = 0xffffffff;
constexpr TIN_Id TIN_NIL_NORM = 0xffffffff;
constexpr TIN_Id TIN_NIL_TSTRIP = 0xffffffff;

/// The sides of an edge, looking from `vert[0]` to `vert[1]`.
constexpr int TIN_LEFT_TRI = 0;
constexpr int TIN_RIGHT_TRI = 1;

constexpr std::uint32_t TIN_EDGE_DELETED = 1u << 31;
constexpr std::uint32_t TIN_EDGE_NOSPLIT = 1u << 30;      ///< must not be split
constexpr std::uint32_t TIN_EDGE_CONSTRAINED = 1u << 28;  ///< is never flipped
constexpr std::uint32_t TIN_EDGE_SELECTED = 1u << 27;

constexpr std::uint32_t TIN_TRI_DELETED = 1u << 31;
constexpr std::uint32_t TIN_TRI_CLONED = 1u << 30;  ///< the same as its parent
constexpr std::uint32_t TIN_TRI_SELECTED = 1u << 29;
constexpr std::uint32_t TIN_TRI_HIDDEN = 1u << 28;  ///< left out of strips

/// `split`, `child` and `parent` tie one level of detail to the next. They start as nil, and what
/// they hold is the client's business.
struct TIN_Edge {
    TIN_Id vert[2];  ///< the lower id first
    TIN_Id tri[2];   ///< left and right; nil where there is none
    std::uint32_t flags;
    TIN_Id split;     ///< the vertex that splits it at the next finer level
    TIN_Id child[2];  ///< the edges that it becomes there
    TIN_Id parent;    ///< the edge of the next coarser level that it comes from
};

/// The five triples belong to the corners, and turn together when a strip is laid out.
struct TIN_Tri {
    TIN_Id vert[3];  ///< counter-clockwise seen from +z
    TIN_Id edge[3];  ///< edge i runs from corner i to the next
    TIN_Id normal[3];
    TIN_Id morphnormal[3];
    TIN_Id facenormal;
    std::uint32_t flags;
    TIN_Id attrindex;  ///< the client's word; it alone survives a flip or a split
    TIN_Id split[3];   ///< the vertex that splits each edge at the next finer level
    TIN_Id child[4];   ///< the triangles that replace it there
    TIN_Id parent;     ///< the triangle of the next coarser level that it comes from
    TIN_Id tstrip;     ///< its number in a triangle strip
};

static_assert(sizeof(TIN_Edge) == 36 && sizeof(TIN_Tri) == 96);

WV_DECLARE_ARRAY(TIN_EdgeArray, TIN_Edge);
WV_DECLARE_ARRAY(TIN_TriArray, TIN_Tri);
