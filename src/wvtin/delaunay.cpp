// Making a network Delaunay by flipping edges.
#include <utility>

#include "wvessential/wvexception.h"
#include "wvtin/access.h"
#include "wvtin/edgeIndex.h"
#include "wvtin/edits.h"

using namespace tin;

namespace {

/// The rest is for the repair of the edge index.
constexpr int percentForFlips = 98;

/// Whether one of the two triangles fails the empty-circle test and both would pass it after the
/// flip. Asking both keeps rounding from flipping four points on one circle to and fro.
bool flipIsBetter(const TIN_Tin* tin, const QuadEdge& quad) {
    // The first line tests the two triangles that the flip would make, the second the two that
    // stand now. For a (0,0), b (4,0), c (2,1), d (2,-1), the circle through a, b, c has its
    // centre at (2,-1.5) and radius 2.5, so d is inside. The circle through d, b, c has its centre
    // at (2.75,0) and radius 1.25, so a is outside, and the edge flips.
    const G2D_Pt a = vertexXY(tin, quad.a), b = vertexXY(tin, quad.b);
    const G2D_Pt c = vertexXY(tin, quad.c), d = vertexXY(tin, quad.d);
    if (G2D_CircleContainsPt(&d, &b, &c, &a) || G2D_CircleContainsPt(&c, &a, &d, &b)) return false;
    return G2D_CircleContainsPt(&b, &c, &a, &d) || G2D_CircleContainsPt(&a, &d, &b, &c);
}

/// One run. The edge index is stale from `begin` to `end`; nothing searches it meanwhile.
class Enforcement {
public:
    Enforcement(TIN_Tin* tin, IntArray& stack) : tin_(tin), stack_(stack) {}

    void begin() {
        resetMarks(isQueued_, TIN_NumEdges(tin_));
        resetMarks(wasFlipped_, TIN_NumEdges(tin_));
        // Needs the zeroed queue marks, and leaves them set for exactly the edges that stay on the
        // stack.
        dropRepeatedEntries();
        tin_->flags &= ~TIN_KEEP_EDGES_SORTED;
    }

    void run(WVRPT_Reporter* reporter) {
        WVRPT_BeginProgressReport(reporter, "Delaunay-izing");
        // The total is what is done plus what still waits, so it grows as flips queue more edges,
        // and the percentage can fall back. With 100 done and 300 waiting it is 24. The stack is
        // not empty here, so the total is never zero.
        for (std::uint64_t done = 0; !stack_.isEmpty(); ++done) {
            if (!reportProgress(reporter, done, done + stack_.size(), 0, percentForFlips)) return;
            const TIN_Id edgeId = stack_.removeLast();
            if (edgeId != TIN_NIL_EDGE) check(edgeId);
        }
    }

    void end(IntArray* flippedEdges) {
        // Also needed after the reporter has stopped the run, since the flips made so far have
        // already changed vertices.
        RepairEdgeIndex(tin_, idsOf(flipped_));
        tin_->flags |= TIN_KEEP_EDGES_SORTED;
        if (flippedEdges) {
            for (const int edgeId : flipped_) flippedEdges->append(edgeId);
        }
        flipped_.purge();
        isQueued_.purge();
        wasFlipped_.purge();
    }

private:
    void dropRepeatedEntries() {
        std::uint32_t kept = 0;
        for (const TIN_Id edgeId : stack_) {
            // A nil entry stays, as it has no mark to look up; run() skips it.
            const bool repeated = edgeId != TIN_NIL_EDGE && std::exchange(isQueued_[edgeId], true);
            if (!repeated) stack_[kept++] = edgeId;
        }
        stack_.resize(kept);
    }

    void check(TIN_Id edgeId) {
        // Cleared on leaving the stack, so that a later flip next door can queue the edge again.
        isQueued_[edgeId] = false;
        if (!isFlippable(tin_->edges[edgeId])) return;
        const QuadEdge quad = InitQuadEdge(tin_, edgeId);
        if (!flipIsBetter(tin_, quad) || !RotateQuad(tin_, quad)) return;

        if (!std::exchange(wasFlipped_[edgeId], true)) flipped_.append(edgeId);
        // The flip replaced the triangle on one side of each outer edge, so an edge that passed
        // before may fail now.
        for (const TIN_Id outer : {quad.bc, quad.ca, quad.ad, quad.db}) {
            if (isQueued_[outer] || !isFlippable(tin_->edges[outer])) continue;
            isQueued_[outer] = true;
            stack_.append(outer);
        }
    }

    // Comes first because the initialisers of the arrays below read it.
    TIN_Tin* tin_;
    // The caller's own array: a full run leaves it empty, a stopped one leaves the unchecked edges
    // in it.
    IntArray& stack_;
    IntArray flipped_ = IntArray::empty(tin_->memmgr);
    CharArray isQueued_ = CharArray::empty(tin_->memmgr);
    CharArray wasFlipped_ = CharArray::empty(tin_->memmgr);
};

}  // namespace

void TIN_EnforceDelaunayConstraints(TIN_Tin* tin, IntArray* edgesToCheck, IntArray* flippedEdges,
                                    WVRPT_Reporter* reporter) {
    WV_ASSERT(tin);
    IntArray allEdges = IntArray::empty(tin->memmgr);
    if (!edgesToCheck) {
        for (TIN_Id edgeId = 0; edgeId < TIN_NumEdges(tin); ++edgeId) allEdges.append(edgeId);
        edgesToCheck = &allEdges;
    }
    WV_ASSERT(edgesToCheck);

    Enforcement enforcement(tin, *edgesToCheck);
    enforcement.begin();
    wv::finally([&] { enforcement.run(reporter); },
                [&] {
                    enforcement.end(flippedEdges);
                    allEdges.purge();
                });
    WVRPT_UpdateProgressReport(reporter, 100);
}
