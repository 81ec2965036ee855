#include <cmath>
#include <cstdint>
#include <optional>

#include "wvgeom/pointTable.h"

namespace {

/// How many of the steps 0, 1, 2... `holds` is true for. It is true for step 0, and once false it
/// stays so. The time taken is logarithmic in the answer.
template <class Holds>
std::int64_t lengthOfRun(Holds holds) {
    std::int64_t stride = 1;
    while (holds(stride)) stride *= 2;
    std::int64_t last = stride / 2;
    for (stride /= 4; stride > 0; stride /= 2) {
        if (holds(last + stride)) last += stride;
    }
    return last + 1;
}

/// Looks for the nearest point among those whose x is within the fuzz of that of `p`.
class NearestSearch {
public:
    NearestSearch(const G3D_PtTable& table, const G3D_Pt& p)
        : table_(table), p_(p), reach_(2.0 * table.fuzz) {}

    /// Goes both ways from `start`, the place that the point would have among the sorted `ids`.
    void scanAround(const IntArray& ids, std::int64_t start) {
        scan(ids, start - 1, -1);
        scan(ids, start, 1);
    }

    std::optional<int> match() const { return match_; }

private:
    const G3D_Pt* pointAt(const IntArray& ids, std::int64_t at) const {
        return 0 <= at && at < ids.size() ? &table_.points[ids[at]] : nullptr;
    }

    // Terrain has whole columns of points with one x. They are in order of y and z, so the
    // stretches that are out of reach can be leapt over.
    void scan(const IntArray& ids, std::int64_t at, int direction) {
        while (const G3D_Pt* q = pointAt(ids, at)) {
            if (!(p_.x - table_.fuzz <= q->x && q->x <= p_.x + table_.fuzz)) return;
            if (distanceTo(*q) < reach_) {
                consider(ids[at], *q);
                at += direction;
                continue;
            }
            at += direction * lengthOfRun([&](std::int64_t step) {
                      const G3D_Pt* r = pointAt(ids, at + direction * step);
                      return r && isOutOfReachUpTo(*q, *r);
                  });
        }
    }

    /// Given that q is out of reach, whether r and all that sorts between them must be so too.
    bool isOutOfReachUpTo(const G3D_Pt& q, const G3D_Pt& r) const {
        if (r.x != q.x || (r.y < p_.y) != (q.y < p_.y)) return false;
        if (!(planeDistanceTo(q) < reach_)) return !(planeDistanceTo(r) < reach_);
        return r.y == q.y && (r.z < p_.z) == (q.z < p_.z) && !(distanceTo(r) < reach_);
    }

    double planeDistanceTo(const G3D_Pt& q) const {
        return std::abs(q.x - p_.x) + std::abs(q.y - p_.y);
    }

    double distanceTo(const G3D_Pt& q) const {
        return planeDistanceTo(q) + (table_.usez ? std::abs(q.z - p_.z) : 0.0);
    }

    void consider(int id, const G3D_Pt& q) {
        const double distance = distanceTo(q);
        if (!match_ || distance < best_ || (distance == best_ && winsTie(q))) {
            best_ = distance;
            match_ = id;
        }
    }

    // A point that sorts before p beats one that sorts after it, and on either side the one that
    // sorts closer wins. So the match does not depend on which points are in the backlog.
    bool winsTie(const G3D_Pt& q) const {
        const G3D_Pt& holder = table_.points[*match_];
        const int side = wv::ComparePts3D::compare(q, p_);
        if (side != wv::ComparePts3D::compare(holder, p_)) return side < 0;
        return wv::ComparePts3D::compare(holder, q) == side;
    }

    const G3D_PtTable& table_;
    const G3D_Pt p_;
    const double reach_;
    std::optional<int> match_;
    double best_ = 0.0;  ///< the distance of the match
};

std::optional<int> FindPtInTable(const G3D_PtTable& table, const G3D_Pt& p) {
    const G3D_PtIxArray& points = table.points;
    const wv::Place inIndex = points.index.search(points.comparingWith(p));
    if (inIndex.found) return points.index[inIndex.position];
    const wv::Place inBacklog = points.backlog.search(points.comparingWith(p));
    if (inBacklog.found) return points.backlog[inBacklog.position];
    if (table.fuzz <= 0.0) return std::nullopt;

    NearestSearch nearest(table, p);
    nearest.scanAround(points.index, inIndex.position);
    nearest.scanAround(points.backlog, inBacklog.position);
    return nearest.match();
}

}  // namespace

G3D_PtTable* G3D_PtTableNew(double fuzz, int usez, WVMEMMGR_MemoryMgr* memmgr) {
    auto* table = wv::allocate<G3D_PtTable>(memmgr);
    if (table) G3D_PtTableInit(table, fuzz, usez, memmgr);
    return table;
}

G3D_PtTable* G3D_PtTableCopy(const G3D_PtTable* orig) {
    WV_ASSERT(orig);
    G3D_PtTable* table = G3D_PtTableNew(orig->fuzz, orig->usez, orig->memmgr);
    if (table) G3D_PtTableBeCopyOf(table, orig);
    return table;
}

void G3D_PtTableFree(G3D_PtTable* table) {
    if (!table) return;
    G3D_PtTablePurge(table);
    WVMEMMGR_Free(table->memmgr, table);
}

void G3D_PtTableInit(G3D_PtTable* table, double fuzz, int usez, WVMEMMGR_MemoryMgr* memmgr) {
    WV_ASSERT(table);
    WV_ASSERT_AS(fuzz >= 0.0, "fuzz>=0.0");
    table->memmgr = memmgr;
    table->fuzz = fuzz;
    table->usez = usez;
    table->points.init(memmgr);
    G3D_InitMbr(&table->mbr);
}

void G3D_PtTablePurge(G3D_PtTable* table) {
    WV_ASSERT(table);
    table->points.purge();
}

void G3D_PtTableBeCopyOf(G3D_PtTable* table, const G3D_PtTable* orig) {
    WV_ASSERT(table);
    WV_ASSERT(orig);
    table->usez = orig->usez;
    table->mbr = orig->mbr;
    table->points.beCopyOf(orig->points);
}

void G3D_PtTableMakeEmpty(G3D_PtTable* table) {
    G3D_PtTablePurge(table);
    G3D_PtTableInit(table, table->fuzz, table->usez, table->memmgr);
}

int G3D_PtTableLength(const G3D_PtTable* table) {
    WV_ASSERT(table);
    return static_cast<int>(table->points.size());
}

G3D_Pt G3D_PtTableGet(const G3D_PtTable* table, int id) {
    WV_ASSERT(table);
    return table->points[id];
}

G3D_Pt* G3D_PtTableGetRef(G3D_PtTable* table, int id) {
    WV_ASSERT(table);
    return &table->points[id];
}

void G3D_PtTableSet(G3D_PtTable* table, int id, const G3D_Pt* p) {
    WV_ASSERT(table);
    table->points.set(id, *p);
}

int G3D_PtTableEnter(G3D_PtTable* table, const G3D_Pt* p) {
    if (int id = 0; G3D_PtTableContains(table, p, &id)) return id;
    G3D_UnionMbrWithPt(&table->mbr, p);
    return table->points.append(*p);
}

int G3D_PtTableContains(const G3D_PtTable* table, const G3D_Pt* p, int* pid) {
    WV_ASSERT(table);
    WV_ASSERT(p);
    WV_ASSERT(pid);
    const std::optional<int> match = FindPtInTable(*table, *p);
    if (match) *pid = *match;
    return match.has_value();
}
