// The search for the longest strip that is left.
//
// Laying out one strip can only shorten the others, so a length once known stays an upper bound.
// Each search takes candidates in the order of their bounds, and measures them only until no bound
// beats the best so far. Every second triangle of a strip starts a shorter one along the same way,
// so one walk tells the lengths of them all, and a long strip is not walked once for each.
#include <utility>

#include "wvtin/access.h"
#include "wvtin/stripper.h"

namespace tin {
namespace {

constexpr std::uint32_t shortestStrip = 2;
constexpr std::uint32_t notComputed = 0xffffffff;

/// Queues a tricode behind the others with its bound, unless it can start no strip.
void enqueue(TINTS_TStripper* tstripper, Tricode tricode) {
    const std::uint32_t length = tstripper->tstripLength[tricode];
    if (length < shortestStrip) return;
    Tricode &head = tstripper->heads[length], &tail = tstripper->tails[length];
    (head == nil ? head : tstripper->tricodes[tail]) = tricode;
    tail = tricode;
    tstripper->tricodes[tricode] = nil;
}

/// Takes the first candidate of the highest queue above `length`; nil if there is none.
Tricode dequeueAbove(TINTS_TStripper* tstripper, std::uint32_t length) {
    for (; tstripper->longest > length; --tstripper->longest) {
        Tricode& head = tstripper->heads[tstripper->longest];
        if (head != nil) return std::exchange(head, tstripper->tricodes[head]);
    }
    return nil;
}

void tighten(TINTS_TStripper* tstripper, Tricode tricode, std::uint32_t length) {
    std::uint32_t& bound = tstripper->tstripLength[tricode];
    if (bound >= shortestStrip && length < shortestStrip) --tstripper->numcandidates;
    bound = length;
}

/// Gives their first bounds to `start` and to the starts along its way: the number of triangles up
/// to the border, or once round a ring, as if a strip could cross itself.
void boundLengthsFrom(TINTS_TStripper* tstripper, Tricode start) {
    WordArray& bounds = tstripper->tstripLength;
    WordArray& way = tstripper->scratch;
    Tricode next = start;
    while (next != nil && bounds[next] == notComputed) {
        bounds[next] = tstripper->numtris;
        way.append(next);
        next = NextTricodeInSequence(tstripper, next, 0);
        if (next != nil) next = NextTricodeInSequence(tstripper, next, 1);
    }

    const bool isRing = next == start;
    std::uint32_t length = isRing ? 2 * way.size() : next == nil ? 0 : bounds[next];
    while (!way.isEmpty()) {
        const Tricode tricode = way.removeLast();
        if (!isRing) length += NextTricodeInSequence(tstripper, tricode, 0) == nil ? 1 : 2;
        bounds[tricode] = std::min(length, tstripper->numtris);
    }
}

void queueAllCandidates(TINTS_TStripper* tstripper) {
    tstripper->visited.resize(tstripper->numtris, nil);
    tstripper->tstripLength.resize(tstripper->numtricodes, notComputed);
    tstripper->tricodes.resize(tstripper->numtricodes);
    tstripper->longest = tstripper->numtris;
    tstripper->heads.resize(tstripper->longest + 1, nil);
    tstripper->tails.resize(tstripper->longest + 1);
    for (Tricode tricode = 0; tricode < tstripper->numtricodes; ++tricode) {
        boundLengthsFrom(tstripper, tricode);
        enqueue(tstripper, tricode);
        if (tstripper->tstripLength[tricode] >= shortestStrip) ++tstripper->numcandidates;
    }
}

/// Walks the strip from `tricode` into `scratch`. Gives the place at which it ran into itself, or
/// else its length.
std::uint32_t walkStrip(TINTS_TStripper* tstripper, Tricode tricode) {
    WordArray& walk = tstripper->scratch;
    walk.clear();
    while (tricode != nil && isAvailable(tstripper->tin->tris[triOf(tricode)])) {
        // A place left by an earlier walk does not lead back to its triangle, so none is cleared.
        std::uint32_t& place = tstripper->visited[triOf(tricode)];
        if (place < walk.size() && triOf(walk[place]) == triOf(tricode)) return place;
        place = walk.append(tricode);
        tricode = NextTricodeInSequence(tstripper, tricode, place);
    }
    return walk.size();
}

/// For the tricode of an available triangle. The strips that start along this one end where it
/// does, except those that start beyond the triangle that it ran into.
std::uint32_t LengthOfTStrip(TINTS_TStripper* tstripper, Tricode tricode) {
    const std::uint32_t crossing = walkStrip(tstripper, tricode);
    const WordArray& walk = tstripper->scratch;
    for (std::uint32_t place = 0; place <= crossing && place < walk.size(); place += 2) {
        tighten(tstripper, walk[place], walk.size() - place);
    }
    return walk.size();
}

/// Nil when no strip of two is left.
Tricode FindLongestTStrip(TINTS_TStripper* tstripper) {
    Tricode best = nil;
    std::uint32_t bestLength = shortestStrip - 1;
    for (Tricode tricode; (tricode = dequeueAbove(tstripper, bestLength)) != nil;) {
        // The bound may have come down while the candidate waited.
        if (tstripper->tstripLength[tricode] > bestLength &&
            LengthOfTStrip(tstripper, tricode) > bestLength) {
            best = tricode;
            bestLength = tstripper->tstripLength[tricode];
        }
        enqueue(tstripper, tricode);
    }
    return best;
}

/// No strip can start in the triangles of one that has been laid out.
void retireStrip(TINTS_TStripper* tstripper, Tricode tricode) {
    const std::uint32_t length = tstripper->tstripLength[tricode];
    for (std::uint32_t step = 0; step < length; ++step) {
        for (int side = 0; side < 3; ++side) tighten(tstripper, sideOf(triOf(tricode), side), 0);
        tricode = NextTricodeInSequence(tstripper, tricode, step);
    }
}

/// Gives where the strip starts, or nil when no strip of two is left.
Tricode LayoutLongestTStrip(TINTS_TStripper* tstripper) {
    const Tricode tricode = FindLongestTStrip(tstripper);
    if (tricode == nil) return nil;
    const std::uint32_t length = LayoutTStrip(tstripper, tricode);
    WV_ASSERT(length == tstripper->tstripLength[tricode]);
    return tricode;
}

}  // namespace

bool layOutLongestFirst(TINTS_TStripper* tstripper) {
    queueAllCandidates(tstripper);
    for (Tricode tricode; (tricode = LayoutLongestTStrip(tstripper)) != nil;) {
        const std::uint32_t ruledOut = tstripper->numtricodes - tstripper->numcandidates;
        if (!reportProgress(tstripper->reporter, ruledOut, tstripper->numtricodes)) return false;
        retireStrip(tstripper, tricode);
    }
    return true;
}

}  // namespace tin
