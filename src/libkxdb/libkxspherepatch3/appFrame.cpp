/*
 * Rebuilds what is visible of a sphere once per frame, in the application process.
 * `dcsParentPreApp` lets the first channel of a frame through; `buildFrame` then finds the eye,
 * gathers what the nodes share in a `View`, and gives each ring node its run of patches.
 * `buildRings` takes a node through `reset`, `addSpherePatchMesh` and `complete`, in that order. A
 * failure inside one node's run clears that node alone; one outside it clears them all.
 */
#include "libkxspherepatch3/appFrame.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "base/saturate.h"
#include "kx/clipLevels.h"
#include "kx/notify.h"
#include "libkxspherepatch3/clipringsnode.h"
#include "libkxspherepatch3/globalGrid.h"
#include "libkxspherepatch3/scene.h"
#include "libkxspherepatch3/scratch.h"
#include "libkxspherepatch3/settings.h"
#include "libkxspherepatch3/terminal.h"

namespace spherepatch {
namespace {

using Patches = std::span<const InputPatchParams>;

/// What the nodes of one frame have in common. Lengths are in radii.
struct View {
    const kxChannel& channel;
    kxVec3d eye;
    kxVec3d origin;  ///< where the transform is
    const VisibleDisk& disk;
    const GlobalGrid& grid;
};

/// The point of a node's patches that is closest to the eye.
struct ClosestPoint {
    const InputPatchParams* patch = nullptr;
    double squaredDistance = std::numeric_limits<double>::infinity();
    kxVec2d texCoord{};
};

struct RingSizes {
    int nRings;
    float smallest;
};

ClosestPoint findClosestPoint(Patches patches, const View& view) {
    ClosestPoint closest;
    for (const InputPatchParams& patch : patches) {
        // The eye's longitude is first brought within half a turn of the patch's centre, or the
        // clamp could pick the wrong edge. With the eye at 179, a patch from -180 to -170 gives
        // -181, which clamps to -180; 179 itself would clamp to -170.
        const double eyeLon = FmodClosest(view.disk.lon.eye, fullTurn, patch.lons().centre());
        const double lon = std::min(std::max(eyeLon, patch.lon0), patch.lon1);
        const double lat = std::min(std::max(view.disk.lat.eye, patch.lat0), patch.lat1);
        const kxVec3d offset = pointOnSphere(lon, lat) - view.eye;
        if (offset.dot(offset) < closest.squaredDistance) {
            closest = {&patch, offset.dot(offset), {patch.sAt(lon), patch.tAt(lat)}};
        }
    }
    return closest;
}

/// How fast s and t change with a degree.
kxVec2d slopesOf(const PatchArea& patch) {
    return {std::abs((patch.s1 - patch.s0) / (patch.lon1 - patch.lon0)),
            std::abs((patch.t1 - patch.t0) / (patch.lat1 - patch.lat0))};
}

/// The least change of a texture coordinate over one radius of ground.
float texelSlope(Patches patches) {
    double least = std::numeric_limits<float>::max();
    for (const PatchArea& patch : patches) {
        const kxVec2d slopes = slopesOf(patch);
        // Dividing by the radians in a degree turns a change per degree into one per radius: a
        // texture spread over 90 degrees gives 1/90/0.01745, about 0.64. `fmin` passes over the
        // NaN of a patch with neither width nor change in s.
        least = std::fmin(least, std::fmin(slopes.x, slopes.y) / toRadians(1));
    }
    return static_cast<float>(least);
}

/// The level whose texels are as large as the pixels straight below the eye.
float finestLevelSeen(const kxMPClipTexture& mpcliptex, Patches patches, const View& view) {
    int vSize, width, height;
    kxFrustum frustum;
    mpcliptex.getClipTexture()->getVirtualSize(&vSize, nullptr, nullptr);
    view.channel.getBaseFrust(&frustum);
    view.channel.getSize(&width, &height);
    const double finestSize = kxuCalcSizeFinestMipLOD(
        &frustum, width, height, static_cast<float>(view.disk.HAT), texelSlope(patches), vSize);

    float biasS, biasT;
    mpcliptex.getLODBias(&biasS, &biasT, nullptr);
    const auto orZero = [](float bias) { return bias == KxLODBiasUnset ? 0 : bias; };
    const double bias = std::min(orZero(biasS), orZero(biasT));
    // Level 0 is the full size and each further level halves it: a virtual size of 1048576 and a
    // finest useful size of 65536 give 20 - 16 = 4, plus the bias.
    return static_cast<float>(bias + std::round(std::log2(vSize)) - std::log2(finestSize));
}

/// The nearer a texture is, the more of the frame's paging time it gets.
void sharePagingTime(kxMPClipTexture& mpcliptex, const ClosestPoint& closest) {
    const float distance = std::sqrt(static_cast<float>(closest.squaredDistance));
    // The floor keeps the quotient finite when the eye touches the patch.
    mpcliptex.setTexLoadTimeFrac(1 / std::max(distance, 1e-10f));
    mpcliptex.setTexLoadTime(-1);
}

/// Unless their number is set, the rings start at the size of the finest cell of the grid.
RingSizes chooseRings(const ClipRingsNode& node, const ClosestPoint& closest, const View& view) {
    const double ratio = settings.ringRatio;
    if (settings.nRings >= 0) {
        // With a ratio of 2 and 4 rings this is 1/8, so that the radii run 1/8, 1/4, 1/2, 1. The
        // number is not held to the node's maximum here; `reset` fails if it is exceeded.
        return {settings.nRings, static_cast<float>(1 / std::pow(ratio, settings.nRings - 1))};
    }
    // One ring is enough for an ordinary texture, which has no clip levels to choose ring by ring.
    if (!node.getClipTexture()) return {1, 1};

    const kxVec2d slopes = slopesOf(*check.exists(closest.patch, "closestPatchIndex != -1"));
    const auto smallest =
        static_cast<float>(std::max(view.grid.globalLats.finestSpacing * slopes.y,
                                    view.grid.globalLons.finestSpacing * slopes.x));
    // Enough rings for the radius to grow to 1: a smallest radius of 0.01 and a ratio of 2 give
    // ceil(6.64) = 7. From a smallest radius of 1 upwards the logarithm is not positive, and one
    // ring remains.
    const int nRings = std::max(saturate(std::ceil(std::log(1.0 / smallest) / std::log(ratio))), 1);
    if (nRings > node.maxNumRings() && settings.debug) {
        kxNotify(KxNotifyNotice, KxNotifyPrint, "Clamping nRings from %d to %d for %s\n", nRings,
                 node.maxNumRings(), closest.patch->texName);
    }
    // Cutting the number leaves no hole, as `reset` lets the last ring reach without limit.
    return {std::min(nRings, node.maxNumRings()), smallest};
}

void addVisibleParts(ClipRingsNode& node, const PatchArea& patch, const View& view) {
    check(isLatitude(patch.lat0) && patch.lat0 <= patch.lat1 && isLatitude(patch.lat1),
          "INRANGE4(-90. <=, lat0, <=, lat1, <= 90.)");
    const double south = std::max(patch.lat0, view.disk.lat.lo());
    const double north = std::min(patch.lat1, view.disk.lat.hi());
    if (south >= north) return;

    Arc arcs[2];
    // Two pieces arise when the disk reaches both ends of the patch: 0 to 350 against 200 to 500
    // leaves 0 to 140 and 200 to 350. The first arc is written even when the count is 0, so only
    // the count tells which arcs hold.
    const int count = intersectArcs(patch.lon0, patch.lon1, view.disk.lon.lo(), view.disk.lon.hi(),
                                    &arcs[0].lo, &arcs[0].hi, &arcs[1].lo, &arcs[1].hi);
    for (const Arc& arc : std::span(arcs, count)) {
        // The piece is cut in the patch's own longitudes, and only then moved by whole turns
        // towards the eye, where the grid lies. With the eye at -175, an arc from 170 to 190
        // becomes -190 to -170.
        PatchArea piece = patch.over(arc.lo, arc.hi, south, north);
        const Arc onGrid = arc.nextTo(view.disk.lon.eye);
        piece.lon0 = onGrid.lo;
        piece.lon1 = onGrid.hi;
        node.addSpherePatchMesh(piece, view.grid.globalLons.degrees, view.grid.globalLats.degrees,
                                settings.radius, view.origin);
    }
}

void buildRings(ClipRingsNode& node, Patches patches, const View& view) {
    const ClosestPoint closest = findClosestPoint(patches, view);
    float minLODTexPix = 0;
    if (node.getClipTexture()) {
        kxMPClipTexture& mpcliptex = *check.exists(node.getMPClipTexture(), "mpcliptex != NULL");
        minLODTexPix = finestLevelSeen(mpcliptex, patches, view);
        sharePagingTime(mpcliptex, closest);
    }
    const RingSizes rings = chooseRings(node, closest, view);
    node.reset(closest.texCoord.x, closest.texCoord.y, rings.nRings, rings.smallest,
               settings.ringRatio);
    for (const PatchArea& patch : patches) addVisibleParts(node, patch, view);
    node.complete(minLODTexPix);
}

/// In the root's coordinates, and in radii.
kxVec3d eyeOf(const kxTraverser& trav) {
    kxMatrix view;
    kxMatrix4d toWorld, toRoot;
    trav.getChan()->getOffsetViewMat(view);
    trav.getMatD(toWorld);
    toRoot.invertAff(toWorld);
    return toRoot.xformPt(kxVec3d::from(view.getRow(3))) / settings.radius;
}

void buildFrame(const kxGroup* root, const kxTraverser& trav) {
    checkSettings();
    const kxVec3d eye = eyeOf(trav);
    const VisibleDisk disk(eye);
    Scratch scratch;
    const GlobalGrid grid(disk, scratch);
    // `View` refers to the disk and the grid, so both must outlive it.
    const View view{*trav.getChan(), eye, settings.noTranslate ? kxVec3d{} : eye, disk, grid};

    kxDoubleDCS& transform = transformOf(root);
    transform.setTrans(view.origin.x, view.origin.y, view.origin.z);
    Patches rest = patchesOf(root);
    for (kxNode* child : transform.children()) {
        auto* node = kx::cast<ClipRingsNode>(child);
        const Patches run = node ? leadingRun(rest, node->texture()->getName()) : Patches{};
        if (run.empty()) continue;
        // The run is taken off before the node is built, so that a failure there does not shift
        // the patches of later nodes. Children must stand in the order of the runs.
        rest = rest.subspan(run.size());
        if (!attempt([&] { buildRings(*node, run, view); })) node->abandonFrame();
    }
}

void abandonFrame(const kxGroup* root) {
    const kxNode* transform = root->getChild(0);
    if (!transform) return;
    for (kxNode* child : transform->children()) {
        if (auto* node = kx::cast<ClipRingsNode>(child)) node->abandonFrame();
    }
}

/// The root's user data holds the number of the last frame that was built.
bool isFirstCallOfFrame(kxGroup* root) {
    if (!root->getUserData()) {
        void* block = kxMemory::malloc(sizeof(int), kxGetSharedArena());
        root->setUserData(new (check.exists(block, "prevFrame != NULL")) int(-1));
    }
    int& prevFrame = *static_cast<int*>(root->getUserData());
    // The new number is stored before the build. In frame 7 the first channel finds 6 and goes
    // ahead; the second finds 7 and does not, even if the first one's build failed.
    return std::exchange(prevFrame, kxGetFrameCount()) != kxGetFrameCount();
}

}  // namespace

int dcsParentPreApp(kxTraverser* trav, void*) {
    auto* root = static_cast<kxGroup*>(trav->getNode());
    const bool isDone = attempt([&] {
        if (!isFirstCallOfFrame(root)) return;
        if (settings.ttyInput) ttyInput(root);
        buildFrame(root, *trav);
    });
    // Reached when something outside a single node failed, such as the settings check; errors in
    // `buildRings` are caught in `buildFrame`.
    if (!isDone) abandonFrame(root);
    return 0;
}

}  // namespace spherepatch
