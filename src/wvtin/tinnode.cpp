/*
 * Sorts the live edges at each vertex by direction, so that going round a vertex is a step along a
 * list. TINND_NewTinNodeList makes an empty node for each vertex, appends every live edge to the
 * nodes of both its ends in one pass, and then sorts node by node. The nodes hold edge ids only,
 * so the list keeps a pointer to its network and reads the edges and the memory manager through
 * it.
 */
#include "wvtin/tinnode.h"

#include "wvtin/access.h"

using namespace tin;

WV_ARRAY_TYPE(TinNodeArray, TINND_Node);

struct TINND_NodeList {
    const TIN_Tin* tin;
    TinNodeArray nodes;  ///< by vertex
};

namespace {

// Holds the angle beside the id, so that it is worked out once for each edge and not at each
// comparison.
struct Spoke {
    TIN_Id edge;
    double angle;
};

WV_ARRAY_TYPE(SpokeArray, Spoke);

void InitNodeList(TINND_NodeList* nodelist, const TIN_Tin* tin) {
    WV_ASSERT(nodelist);
    WV_ASSERT(tin);
    nodelist->tin = tin;
    nodelist->nodes.init(tin->memmgr);
    // A vertex without edges gets a node too, an empty one, so that vertex ids index the array
    // directly.
    nodelist->nodes.resize(TIN_NumVertices(tin), TINND_Node::empty(tin->memmgr));
}

void PopulateNodeList(TINND_NodeList* nodelist) {
    const TIN_EdgeArray& edges = nodelist->tin->edges;
    for (TIN_Id edgeid = 0; edgeid < edges.size(); ++edgeid) {
        if (isDeleted(edges[edgeid])) continue;
        for (const TIN_Id end : edges[edgeid].vert) nodelist->nodes[end].append(edgeid);
    }
}

/// The direction in which an edge leaves one of its ends.
double EdgeAngle(const TIN_Tin* tin, TIN_Id vertid, const TIN_Edge* edge) {
    const bool atFirst = edge->vert[0] == vertid;
    if (!atFirst) WV_ASSERT(edge->vert[1] == vertid);
    // Always points away from `vertid`: an edge from (0, 0) to (3, 4) gives (3, 4) at its first
    // end and (-3, -4) at the other.
    const G2D_Pt direction = vertexXY(tin, edge->vert[atFirst ? 1 : 0]) - vertexXY(tin, vertid);
    return G2D_AngleFromOrigin(direction.x, direction.y);
}

/// The larger angle first, and then the lower id. Huge coordinates can make an angle NaN.
bool SortEdgesByAngle(const Spoke& a, const Spoke& b) {
    // std::sort needs a consistent order, which a plain `<` does not give once a NaN is among the
    // angles. The swapped arguments put the larger angle first.
    const int order = wv::compareCoordinates(b.angle, a.angle);
    return order != 0 ? order < 0 : a.edge < b.edge;
}

void SortEdgesClockwiseAboutVertex(const TIN_Tin* tin, TIN_Id vertid, TINND_Node* edgelist,
                                   SpokeArray& scratch) {
    WV_ASSERT(tin);
    WV_ASSERT(edgelist);
    if (edgelist->size() < 2) return;
    scratch.clear();
    for (const TIN_Id edgeid : *edgelist) {
        scratch.append({edgeid, EdgeAngle(tin, vertid, &tin->edges[edgeid])});
    }
    const std::span<Spoke> spokes = scratch.contiguous();
    std::sort(spokes.begin(), spokes.end(), SortEdgesByAngle);
    for (std::uint32_t i = 0; i < spokes.size(); ++i) (*edgelist)[i] = spokes[i].edge;
}

}  // namespace

TINND_NodeList* TINND_NewTinNodeList(const TIN_Tin* tin) {
    auto* nodelist = wv::allocate<TINND_NodeList>(TIN_MemoryMgr(tin));
    if (!nodelist) return nullptr;
    InitNodeList(nodelist, tin);
    PopulateNodeList(nodelist);

    // One buffer serves all vertices; it is cleared for each and purged once at the end.
    SpokeArray scratch = SpokeArray::empty(tin->memmgr);
    for (TIN_Id vertid = 0; vertid < nodelist->nodes.size(); ++vertid) {
        SortEdgesClockwiseAboutVertex(tin, vertid, &nodelist->nodes[vertid], scratch);
    }
    scratch.purge();
    return nodelist;
}

void TINND_FreeTinNodeList(TINND_NodeList* nodelist) {
    if (!nodelist) return;
    // Each node has storage of its own, which must go before the array that holds the nodes.
    for (TINND_Node& node : nodelist->nodes) node.purge();
    nodelist->nodes.purge();
    // Reads the manager through the network, which must therefore still exist.
    WVMEMMGR_Free(nodelist->tin->memmgr, nodelist);
}

std::uint32_t TINND_NumNodes(const TINND_NodeList* nodelist) {
    WV_ASSERT(nodelist);
    return nodelist->nodes.size();
}

TINND_Node* TINND_GetNode(const TINND_NodeList* nodelist, TIN_Id vertid) {
    WV_ASSERT(nodelist);
    return const_cast<TINND_Node*>(&nodelist->nodes[vertid]);
}

std::uint32_t TINND_NumEdgesInNode(const TINND_Node* node) {
    return IntArrayLength(node);
}

TIN_Id TINND_GetNodeEdgeId(const TINND_Node* node, std::uint32_t position) {
    return wv::checkedArray(node)[position];
}

TIN_Id TINND_NextEdgeClockwiseAboutVertex(const TINND_NodeList* nodelist, TIN_Id vertid,
                                          TIN_Id edgeid) {
    WV_ASSERT(nodelist);
    const TIN_Edge* edge = TIN_GetEdge(nodelist->tin, edgeid);
    WV_ASSERT_AS(vertid == edge->vert[0] || vertid == edge->vert[1],
                 "(vertid==edge->vert[0]) || (vertid==edge->vert[1])");
    const TINND_Node& node = nodelist->nodes[vertid];
    auto entry = std::find(node.begin(), node.end(), static_cast<int>(edgeid));
    // An edge defined after the list was built passes the test of its ends but is not in the node,
    // and fails here.
    WV_ASSERT_AS(entry != node.end(), "0");
    // In a node {7, 2, 9}, 2 gives 9 and 9 gives 7. A lone edge follows itself.
    return ++entry == node.end() ? node[0] : *entry;
}
