#include "builder/earClipper.h"

#include <utility>

#include "builder/pointTree.h"

namespace kx {
namespace {

// An honest outline needs some dozens. One that is tangled on purpose could need as many as it has
// corners, so the search for obstacles stops when the allowance is spent.
constexpr std::size_t searchStepsPerCorner = 512;

class EarClipper {
public:
    EarClipper(std::span<const Point2> outline, std::vector<int>& triangles)
        : points_(outline), triangles_(triangles), left_(static_cast<int>(outline.size())) {
        corners_.reserve(outline.size());
        for (int i = 0; i < left_; ++i)
            corners_.push_back({(i + left_ - 1) % left_, (i + 1) % left_});
    }

    bool run() {
        // Cutting a fold can turn a convex corner into a reflex one, so the folds go first.
        cutWhere([&](int corner) { return isFold(corner); });
        const bool isConcave = hasReflexCorner();

        PointTree obstacles = possibleObstacles();
        cutWhere([&](int corner) { return isFold(corner) || isEar(corner, obstacles); });

        // Only an outline that crosses itself, or has no area, runs out of ears.
        cutWhere([&](int corner) { return turn(corner) > 0; });
        cutWhere([](int) { return true; });
        return isConcave;
    }

private:
    struct Corner {
        int previous, next;
        std::size_t place = 0;  ///< of its latest entry in the queue
        bool isCut = false;
    };

    const Point2& before(int corner) const { return points_[corners_[corner].previous]; }
    const Point2& after(int corner) const { return points_[corners_[corner].next]; }
    double turn(int corner) const { return side(before(corner), points_[corner], after(corner)); }

    // A cut changes the prospects of its two neighbours alone. They go to the back of the queue, so
    // the cuts go round the outline and the triangles stay small.
    template <class Test>
    void cutWhere(const Test& mayGo) {
        queue_.clear();
        for (int corner = 0; corner < std::ssize(corners_); ++corner) {
            if (!corners_[corner].isCut) enqueue(corner);
        }
        for (std::size_t place = 0; place < queue_.size() && left_ > 2; ++place) {
            const int corner = queue_[place];
            if (corners_[corner].place == place && mayGo(corner)) cut(corner);
        }
    }

    void enqueue(int corner) {
        corners_[corner].place = queue_.size();
        queue_.push_back(corner);
    }

    void cut(int corner) {
        const int previous = corners_[corner].previous;
        const int next = corners_[corner].next;
        triangles_.insert(triangles_.end(), {previous, corner, next});
        corners_[previous].next = next;
        corners_[next].previous = previous;
        corners_[corner].isCut = true;
        --left_;
        enqueue(previous);
        enqueue(next);
    }

    // A repeated point, or one where the outline doubles back: it has no area to lose.
    bool isFold(int corner) const {
        const Point2 &a = before(corner), &b = points_[corner], &c = after(corner);
        return turn(corner) == 0 &&
               (b[0] - a[0]) * (c[0] - b[0]) + (b[1] - a[1]) * (c[1] - b[1]) <= 0;
    }

    bool hasReflexCorner() const {
        for (int corner = 0; corner < std::ssize(corners_); ++corner) {
            if (!corners_[corner].isCut && turn(corner) < 0) return true;
        }
        return false;
    }

    // If any of the outline reaches into a corner's triangle, a corner that is not convex does.
    PointTree possibleObstacles() const {
        std::vector<PointTree::Entry> entries;
        for (int corner = 0; corner < std::ssize(corners_); ++corner) {
            if (!corners_[corner].isCut && turn(corner) <= 0) {
                entries.push_back({points_[corner], corner});
            }
        }
        return PointTree(std::move(entries));
    }

    bool isEar(int corner, PointTree& obstacles) const {
        if (turn(corner) <= 0) return false;
        if (obstacles.steps() > searchStepsPerCorner * corners_.size()) return true;
        const PointTree::Triangle ear{before(corner), points_[corner], after(corner)};
        return !obstacles.anyIn(ear, [&](int other) { return obstructs(other, ear); });
    }

    // For a corner in or on the ear. One that only touches the ear's outer edges does no harm.
    bool obstructs(int corner, const PointTree::Triangle& ear) const {
        const Point2& point = points_[corner];
        if (corners_[corner].isCut || point == ear[0] || point == ear[1] || point == ear[2]) {
            return false;
        }
        return reachesLeftOf(corner, ear[0], ear[1]) && reachesLeftOf(corner, ear[1], ear[2]);
    }

    bool reachesLeftOf(int corner, const Point2& from, const Point2& to) const {
        return side(from, to, points_[corner]) > 0 || side(from, to, before(corner)) > 0 ||
               side(from, to, after(corner)) > 0;
    }

    std::span<const Point2> points_;
    std::vector<int>& triangles_;
    std::vector<Corner> corners_;
    std::vector<int> queue_;
    int left_;
};

}  // namespace

bool clipEars(std::span<const Point2> outline, std::vector<int>& triangles) {
    return EarClipper(outline, triangles).run();
}

}  // namespace kx
