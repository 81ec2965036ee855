// The fan of edges about each vertex of a network.
#pragma once

#include "wvtin/tin.h"

/// The ids of the live edges at one vertex, clockwise from just below the +x direction.
using TINND_Node = IntArray;

/// A snapshot: it does not follow later edits, and must be freed before its network.
struct TINND_NodeList;

/// Null when memory runs out.
KX_API TINND_NodeList* TINND_NewTinNodeList(const TIN_Tin* tin);
/// Takes null.
KX_API void TINND_FreeTinNodeList(TINND_NodeList* nodelist);

KX_API std::uint32_t TINND_NumNodes(const TINND_NodeList* nodelist);
KX_API TINND_Node* TINND_GetNode(const TINND_NodeList* nodelist, TIN_Id vertid);
KX_API std::uint32_t TINND_NumEdgesInNode(const TINND_Node* node);
KX_API TIN_Id TINND_GetNodeEdgeId(const TINND_Node* node, std::uint32_t position);
/// The edge that follows one of the vertex's own, wrapping from the last to the first.
KX_API TIN_Id TINND_NextEdgeClockwiseAboutVertex(const TINND_NodeList* nodelist, TIN_Id vertid,
                                                 TIN_Id edgeid);
