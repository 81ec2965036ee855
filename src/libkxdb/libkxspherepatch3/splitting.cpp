/*
 * Turns overlapping patches into disjoint pieces, where a later patch wins over the earlier ones,
 * and rescales patches when a shrink factor changes. Splitting lays the patches down in order,
 * cuts what each one covers out of the pieces already there, and rejoins pieces of one patch that
 * ended up stacked. Pieces carry only their area and the index of their patch, from which the full
 * record is restored at the end. Shrinking comes after the cutting and joining, because both
 * compare edges.
 */
#include "libkxspherepatch3/splitting.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "libkxspherepatch3/fatalError.h"
#include "libkxspherepatch3/settings.h"

namespace spherepatch {
namespace {

// Crossing patches leave pieces by the square of their number, and one that winds round the sphere
// many times is cut once for every turn. Both limits lie beyond what a node can draw.
constexpr std::size_t maxNumPieces = 4096;
constexpr std::size_t maxNumPiecesMade = 4 * maxNumPieces;

/// What is left of a patch, without the name that makes a whole record slow to move.
struct Piece : PatchArea {
    // The position of the patch in the vector given to `splitPatches`, which looks up the record
    // by it.
    int origIndex;
};
using Pieces = std::vector<Piece>;

enum class Listing { Before, After };

void list(const std::vector<InputPatchParams>& patches, Listing listing) {
    std::printf(listing == Listing::Before ? "Before splitting:\n" : "After splitting:\n");
    std::printf("    %zu patches:\n", patches.size());
    double area = 0;
    int index = 0;
    for (const InputPatchParams& patch : patches) {
        std::printf("        patch %d", index++);
        if (listing == Listing::After) std::printf("(originally %d)", patch.origIndex);
        std::printf(": tex name = \"%s\"\n", patch.texName);
        std::printf("            lon0 = %.17g  lat0 = %.17g  s0 = %.17g  t0 = %.17g\n", patch.lon0,
                    patch.lat0, patch.s0, patch.t0);
        std::printf("            lon1 = %.17g  lat1 = %.17g  s1 = %.17g  t1 = %.17g\n", patch.lon1,
                    patch.lat1, patch.s1, patch.t1);
        // In square degrees of longitude and latitude, with no allowance for the narrowing toward
        // the poles. Before splitting, an overlap counts once for each patch in it.
        area += (patch.lon1 - patch.lon0) * (patch.lat1 - patch.lat0);
    }
    std::printf("    total area = %.17g (%.17g of sphere)\n", area, area / (fullTurn * halfTurn));
}

/// Lays patches one over the other, and keeps what still shows of each.
class Cutter {
public:
    // The pieces already there are cut first and the patch is added whole at the end, so it is
    // never cut by itself.
    void layOnTop(const InputPatchParams& patch) {
        // A new piece is compared too: the patch may cover its other end, a turn away.
        for (std::size_t place = 0; place < pieces_.size();) {
            check(pieces_.size() <= maxNumPieces, "nPieces <= maxNumPieces");
            check(piecesMade_ <= maxNumPiecesMade, "nPiecesMade <= maxNumPiecesMade");
            // After a cut the same place holds the first of the new parts, or the next old piece
            // if nothing was left, so it must be looked at again.
            if (!cut(place, patch)) ++place;
        }
        pieces_.push_back({patch, patch.origIndex});
    }

    Pieces take() { return std::move(pieces_); }

private:
    /// Replaces a piece by its parts around `patch`, if the two overlap.
    bool cut(std::size_t place, const InputPatchParams& patch) {
        // A copy, because the erasure below would leave a reference pointing at another piece.
        const Piece old = pieces_[place];
        const double south = std::max(old.lat0, patch.lat0);
        const double north = std::min(old.lat1, patch.lat1);
        // Patches that merely share an edge do not overlap: 0 to 10 and 10 to 20 give south =
        // north = 10.
        if (south >= north) return false;
        // The same longitudes can be written a turn apart, so the patch is first brought near the
        // piece.
        const Arc lons = patch.lons().nextTo(old.lons().centre());
        const double west = std::max(old.lon0, lons.lo);
        const double east = std::min(old.lon1, lons.hi);
        if (west >= east) return false;

        std::printf("patch %zu(originally %d) splits %zu(originally %d) into ", pieces_.size(),
                    patch.origIndex, place, old.origIndex);
        pieces_.erase(pieces_.begin() + place);
        int parts = 0;
        const auto keep = [&](const char* word, const PatchArea& part) {
            // Where the patch reaches or passes an edge of the piece, the part beyond it is empty.
            // A piece that is wholly covered leaves 0 parts and just disappears.
            if (part.lon0 >= part.lon1 || part.lat0 >= part.lat1) return;
            std::printf("%s", word);
            pieces_.insert(pieces_.begin() + place, {part, old.origIndex});
            ++parts;
        };
        // The bottom and top parts take the full width, and the side parts only the latitudes of
        // the overlap, so no two parts overlap. A piece of 0 to 10 both ways under a patch of
        // longitudes 2 to 4 and latitudes 3 to 6 leaves latitudes 0 to 3 and 6 to 10 whole, and
        // between them longitudes 0 to 2 and 4 to 10.
        keep("(bottom) ", old.over(old.lon0, old.lon1, old.lat0, south));
        keep("(left) ", old.over(old.lon0, west, south, north));
        keep("(right) ", old.over(east, old.lon1, south, north));
        keep("(top) ", old.over(old.lon0, old.lon1, north, old.lat1));
        std::printf("%d parts\n", parts);
        piecesMade_ += parts;
        return true;
    }

    Pieces pieces_;
    std::size_t piecesMade_ = 0;
};

// The edges must match exactly, with no tolerance. For latitudes 0 to 3 and 3 to 10, the lower top
// and the higher bottom are both 3, whichever piece comes first.
bool areStacked(const Piece& a, const Piece& b) {
    return a.origIndex == b.origIndex && a.lon0 == b.lon0 && a.lon1 == b.lon1 &&
           std::min(a.lat1, b.lat1) == std::max(a.lat0, b.lat0);
}

// Only one end in latitude moves, and the texture's t moves with it; the longitudes are already
// equal.
void join(Piece& into, const Piece& other) {
    if (into.lat1 == other.lat0) {
        into.lat1 = other.lat1;
        into.t1 = other.t1;
        return;
    }
    check(into.lat0 == other.lat1, "patches[i].lat0 == patches[j].lat1");
    into.lat0 = other.lat0;
    into.t0 = other.t0;
}

void joinStacked(Pieces& pieces, const std::vector<InputPatchParams>& originals) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (std::size_t j = i + 1; j < pieces.size();) {
            if (!areStacked(pieces[i], pieces[j])) {
                ++j;
                continue;
            }
            std::printf("JOINING patch %zu into patch %zu (both originally %d) of %s\n", j, i,
                        pieces[i].origIndex, originals[pieces[i].origIndex].texName);
            join(pieces[i], pieces[j]);
            // The next piece slides into place j, so j stays as it is.
            pieces.erase(pieces.begin() + j);
        }
    }
}

// The middle is taken before either end changes: 10 to 20 by 0.5 becomes 12.5 to 17.5.
void scaleAboutMiddle(double& from, double& to, double factor) {
    const double middle = (from + to) / 2;
    from = middle + factor * (from - middle);
    to = middle + factor * (to - middle);
}

void scaleAboutCentre(PatchArea& patch, double factor) {
    // Rounding would part the edges that pieces share, and could push one over a pole.
    if (factor == 1) return;
    scaleAboutMiddle(patch.lon0, patch.lon1, factor);
    scaleAboutMiddle(patch.lat0, patch.lat1, factor);
}

void scaleAboutOrigin(PatchArea& patch, double factor) {
    for (double* edge : {&patch.lon0, &patch.lon1, &patch.lat0, &patch.lat1}) *edge *= factor;
}

// The patches already carry the old factor, so only the ratio is applied: going from 0.5 to 1
// doubles 12.5 to 17.5 back to 10 to 20. Texture coordinates stay, so the image stretches with its
// patch.
void rescale(std::span<InputPatchParams> patches, void (*scale)(PatchArea&, double),
             double oldFactor, double newFactor) {
    if (oldFactor == newFactor) return;
    for (const PatchArea& patch : patches) {
        check(isLatitude(patch.lat0), "INRANGE(-90. <=, patch->lat0, <= 90.)");
        check(isLatitude(patch.lat1), "INRANGE(-90. <=, patch->lat1, <= 90.)");
    }
    for (PatchArea& patch : patches) {
        scale(patch, newFactor / oldFactor);
        patch.lat0 = std::clamp(patch.lat0, -poleLatitude, poleLatitude);
        patch.lat1 = std::clamp(patch.lat1, -poleLatitude, poleLatitude);
    }
}

}  // namespace

void splitPatches(std::vector<InputPatchParams>& patches) {
    list(patches, Listing::Before);
    Cutter cutter;
    for (const InputPatchParams& patch : patches) cutter.layOnTop(patch);
    Pieces pieces = cutter.take();
    joinStacked(pieces, patches);

    // Emptied only now, since joining still reads the texture names from it.
    const std::vector<InputPatchParams> originals = std::exchange(patches, {});
    for (Piece& piece : pieces) {
        scaleAboutCentre(piece, settings.patchShrink);
        scaleAboutOrigin(piece, settings.globalShrink);
        PatchArea& area = patches.emplace_back(originals[piece.origIndex]);
        // Assigns only the area, so the texture name and original index copied from the record
        // remain.
        area = piece;
    }
    list(patches, Listing::After);
}

void shrinkPatches(std::span<InputPatchParams> patches, double oldPatchShrink,
                   double newPatchShrink, double oldGlobalShrink, double newGlobalShrink) {
    rescale(patches, scaleAboutCentre, oldPatchShrink, newPatchShrink);
    rescale(patches, scaleAboutOrigin, oldGlobalShrink, newGlobalShrink);
}

}  // namespace spherepatch
