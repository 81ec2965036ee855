/*
 * Builds the test networks and checks them. The grids come from one generator that takes a
 * function for displacing inner vertices. The soundness check first walks the triangles, recording
 * which one lies on each side of every vertex pair, then holds the edges, the edge index and the
 * deleted lists against that record.
 */
#include "network.h"

#include <algorithm>
#include <map>
#include <random>

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

Network::Network(std::initializer_list<G3D_Pt> points, std::initializer_list<Corners> triangles)
    : Network() {
    // Vertices come first because the triangles name them by their position in `points`.
    for (const G3D_Pt& p : points) TIN_DefineVertex(*this, &p);
    for (const auto [a, b, c] : triangles) TIN_DefineTri(*this, a, b, c);
}

namespace {

template <class Shake>
Network shakenGrid(int columns, int rows, Shake shake) {
    Network tin;
    for (int y = 0; y <= rows; ++y) {
        for (int x = 0; x <= columns; ++x) {
            // Vertices on the border stay put, so the area is columns * rows whatever `shake`
            // returns.
            const bool inner = x > 0 && x < columns && y > 0 && y < rows;
            const G3D_Pt p{x + (inner ? shake() : 0.0), y + (inner ? shake() : 0.0), 0.0};
            TIN_DefineVertex(tin, &p);
        }
    }
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            // In a grid 3 cells wide, cell 1 has low 1 and high 5, giving triangles 5, 1, 6 and 1,
            // 2, 6, which share the diagonal 1-6.
            const TIN_Id low = y * (columns + 1) + x, high = low + columns + 1;
            TIN_DefineTri(tin, high, low, high + 1);
            TIN_DefineTri(tin, low, low + 1, high + 1);
        }
    }
    return tin;
}

using Ends = std::array<TIN_Id, 2>;

/// The left and right triangle that each pair of vertices should have.
using Sides = std::map<Ends, Ends>;

AssertionResult trianglesAreSound(TIN_Tin* tin, Sides& sides) {
    Ids deleted;
    for (TIN_Id id = 0; id < TIN_NumTris(tin); ++id) {
        const TIN_Tri& tri = *TIN_GetTri(tin, id);
        if (tri.flags & TIN_TRI_DELETED) {
            deleted.push_back(id);
            continue;
        }
        if (areaOf(tin, id) <= 0) return AssertionFailure() << "triangle " << id << " is clockwise";
        // Two corners are swapped on purpose: the lookup must not depend on their order.
        if (TIN_FindTri(tin, tri.vert[1], tri.vert[0], tri.vert[2]) != id) {
            return AssertionFailure() << "triangle " << id << " is not found";
        }
        for (int i = 0; i < 3; ++i) {
            const TIN_Id from = tri.vert[i], to = tri.vert[(i + 1) % 3];
            // The nil test is needed because a missing edge would otherwise match a nil entry.
            if (tri.edge[i] != TIN_FindEdge(tin, from, to) || tri.edge[i] == nil) {
                return AssertionFailure() << "triangle " << id << " has the wrong edge " << i;
            }
            const Ends ends{std::min(from, to), std::max(from, to)};
            // A counterclockwise triangle lies left of its own sides. Triangle 0, 1, 2 goes into
            // slot 0 for 0-1, but its side from 2 to 0 is stored under 0-2, so there it takes slot
            // 1. `try_emplace` leaves the slot filled by a neighbour alone.
            sides.try_emplace(ends, Ends{nil, nil}).first->second[from < to ? 0 : 1] = id;
        }
    }
    if (deleted == sorted(idsIn(*TIN_DeletedTris(tin)))) return AssertionSuccess();
    return AssertionFailure() << "the list of deleted triangles is wrong";
}

AssertionResult edgesAreSound(TIN_Tin* tin, const Sides& sides) {
    Ids deleted;
    std::map<Ends, TIN_Id> live;
    for (TIN_Id id = 0; id < TIN_NumEdges(tin); ++id) {
        const TIN_Edge& edge = *TIN_GetEdge(tin, id);
        if (edge.flags & TIN_EDGE_DELETED) {
            deleted.push_back(id);
            continue;
        }
        const Ends ends = std::to_array(edge.vert);
        live[ends] = id;
        // Of two live edges with the same ends, the lookup can return only one, so a duplicate
        // fails here.
        if (ends[0] >= ends[1] || TIN_FindEdge(tin, ends[1], ends[0]) != id) {
            return AssertionFailure() << "edge " << id << " is not found";
        }
        // An edge may outlive its triangles; it must then name nil on both sides.
        if (std::to_array(edge.tri) != (sides.contains(ends) ? sides.at(ends) : Ends{nil, nil})) {
            return AssertionFailure() << "edge " << id << " names the wrong triangles";
        }
    }
    Ids index;
    // The map is ordered by lower, then higher vertex, the order the edge index must have.
    for (const auto& [ends, id] : live) index.push_back(id);
    if (index != idsIn(*TIN_EdgeIndex(tin))) return AssertionFailure() << "the edge index is wrong";
    if (deleted == sorted(idsIn(*TIN_DeletedEdges(tin)))) return AssertionSuccess();
    return AssertionFailure() << "the list of deleted edges is wrong";
}

}  // namespace

Network grid(int columns, int rows) {
    return shakenGrid(columns, rows, [] { return 0.0; });
}

Network roughGrid(int side, unsigned seed) {
    std::mt19937 random(seed);
    // With shifts of at most 0.2, twice a triangle's area stays at or above 0.6 * 0.6 - 0.4 * 0.4
    // = 0.2, so none turns over.
    std::uniform_real_distribution offset(-0.2, 0.2);
    Network tin = shakenGrid(side, side, [&] { return offset(random); });
    // Refused flips still use up a try, so fewer edges may change than the count suggests.
    for (int i = 0; i < 3 * side * side; ++i) TIN_RotateEdge(tin, random() % TIN_NumEdges(tin));
    return tin;
}

IdList::IdList(const Ids& ids) : IntArray(IntArray::empty(nullptr)) {
    for (const TIN_Id id : ids) append(id);
}

Ids idsIn(const IntArray& array) {
    return Ids(array.begin(), array.end());
}

Ids sorted(Ids ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

Progress::Progress(int stopAt) : WVRPT_Reporter(), stopAt(stopAt) {
    report = [](WVRPT_Reporter* reporter) -> int {
        auto* self = static_cast<Progress*>(reporter);
        // Recorded before the answer, so the percentage that stops a run is also in `seen`. The
        // default limit of 101 lets a run reach 100.
        self->seen.push_back(self->percent);
        return self->percent < self->stopAt;
    };
}

Corners cornersOf(const TIN_Tin* tin, TIN_Id triId) {
    return std::to_array(TIN_GetTri(tin, triId)->vert);
}

double areaOf(const TIN_Tin* tin, TIN_Id triId) {
    const auto [a, b, c] = cornersOf(tin, triId);
    const G3D_Pt u = *TIN_GetVertex(tin, b) - *TIN_GetVertex(tin, a);
    const G3D_Pt v = *TIN_GetVertex(tin, c) - *TIN_GetVertex(tin, a);
    // Positive when counterclockwise, with z ignored: (0, 0), (4, 0), (2, 1) gives 4 * 1 / 2 = 2.
    return (u.x * v.y - u.y * v.x) / 2;
}

double liveArea(const TIN_Tin* tin) {
    double area = 0;
    for (TIN_Id id = 0; id < TIN_NumTris(tin); ++id) {
        if (!(TIN_GetTri(tin, id)->flags & TIN_TRI_DELETED)) area += areaOf(tin, id);
    }
    return area;
}

AssertionResult isSound(const TIN_Tin* network) {
    const Network tin(TIN_CopyTin(network, 1));
    Sides sides;
    const AssertionResult triangles = trianglesAreSound(tin, sides);
    // The edges are checked only if the triangles pass, since a failure leaves `sides` incomplete.
    return triangles ? edgesAreSound(tin, sides) : triangles;
}
