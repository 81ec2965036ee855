#include "libkxspherepatch3/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/saturate.h"
#include "kx/notify.h"
#include "libkxspherepatch3/appFrame.h"
#include "libkxspherepatch3/clipringsnode.h"
#include "libkxspherepatch3/settings.h"

namespace spherepatch {
namespace {

/// A ring ratio that asks for more is too close to 1 for the rings to fit in memory.
constexpr int ringLimit = 1024;

/// What one node may need in a frame: the whole grid, and the borders of every patch, each of
/// which the edge of the view may part in two.
struct Capacities {
    explicit Capacities(std::span<const InputPatchParams> patches) {
        const auto nPatches = static_cast<double>(patches.size());
        const double lons = settings.maxSegsLon;
        const double lats = settings.maxSegsLat;
        const double verts = (lons + 2) * (lats + 2) + 2 * nPatches * (2 * (lats + lons) + 8);
        maxNumVerts = saturate(verts);
        maxNumStripsPerRing = saturate(2 * nPatches * (2 * lats + 4));
        maxNumIndicesPerRing = saturate(4 * verts);
    }

    int maxNumVerts;
    int maxNumStripsPerRing;
    int maxNumIndicesPerRing;
};

/// A patch of this name only cuts away what lies below it.
bool isHole(const InputPatchParams& patch) {
    return std::strcmp(patch.texName, "NULL") == 0;
}

kx::Ref<kxTexture> loadTexture(const char* texName, const char* fileName) {
    const bool isClipTexture = std::strstr(texName, ".ct");
    const kx::Ref<kxTexture> texture =
        isClipTexture ? kxdLoadClipTexture(texName) : check.exists(new kxTexture, "tex != NULL");
    if (!texture || (!isClipTexture && !texture->loadFile(texName))) {
        kxNotify(KxNotifyWarning, KxNotifyPrint,
                 "kxdLoadFile_spherepatch3(\"%s\"): couldn't load %s \"%s\"\n", fileName,
                 isClipTexture ? "clip texture" : "texture", texName);
        return nullptr;
    }
    texture->setName(texName);
    return texture;
}

/// Enough to grow from a ring of 32 texels to the whole texture.
int maxNumRingsFor(const kxTexture& texture) {
    constexpr double smallestRing = 32;
    const auto* cliptex = kx::cast<kxClipTexture>(&texture);
    if (!cliptex) return 1;

    int vSizeS, vSizeT;
    cliptex->getVirtualSize(&vSizeS, &vSizeT, nullptr);
    const double ratio = settings.ringRatio;
    const double steps = std::log(std::max(vSizeS, vSizeT) / smallestRing) / std::log(ratio);
    const int maxNumRings = saturate(std::max(std::ceil(steps), 0.0) + 1);
    std::printf("    %s: vSize=%d, ringRatio=%g, maxNumRings=%d\n", texture.getName(), vSizeS,
                ratio, maxNumRings);
    check(maxNumRings <= ringLimit, "maxNumRings <= 1024");
    return maxNumRings;
}

ClipRingsNode* makeNode(kxTexture* texture, const Capacities& room) {
    const kx::Ref state = check.exists(new kxGeoState, "gstate != NULL");
    state->setAttr(KxStateAttrTexture, texture);
    state->setMode(KxStateTexturing, KxOn);
    return check.exists(
        new ClipRingsNode(maxNumRingsFor(*texture), room.maxNumVerts, room.maxNumStripsPerRing,
                          room.maxNumIndicesPerRing, texture, state.get()),
        "node != NULL");
}

/// A file may have no more patches than one node could draw. Each node has room for its own alone,
/// or memory would grow by the square of the number of textures.
bool addNodes(kxGroup& parent, std::span<const InputPatchParams> patches, const char* fileName) {
    const Capacities wholeFile(patches);
    while (!patches.empty()) {
        const char* texName = patches.front().texName;
        const kx::Ref<kxTexture> texture = loadTexture(texName, fileName);
        if (!texture) return false;
        ClipRingsNode::checkIndexable(wholeFile.maxNumVerts);
        const auto run = leadingRun(patches, texName);
        parent.addChild(makeNode(texture.get(), Capacities(run)));
        patches = patches.subspan(run.size());
    }
    return true;
}

void* copyToBlock(std::span<const InputPatchParams> patches) {
    void* block = check.exists(kxMemory::malloc(patches.size_bytes(), kxHeap), "patches != NULL");
    std::uninitialized_copy(patches.begin(), patches.end(), static_cast<InputPatchParams*>(block));
    return block;
}

/// The sphere is never culled as a whole: its rings are, one by one.
int returnAllIn(kxTraverser*, void*) {
    kxCullResult(KxCullAllInside);
    return 0;
}

}  // namespace

kxGroup* buildScene(std::vector<InputPatchParams> patches, const char* fileName) {
    std::erase_if(patches, isHole);
    std::stable_sort(patches.begin(), patches.end(), [](const auto& a, const auto& b) {
        return InputPatchParams::strcmpTexName(&a, &b) < 0;
    });

    const kx::Ref dcs = check.exists(new kxDoubleDCS, "dcs != NULL");
    if (!addNodes(*dcs, patches, fileName)) return nullptr;
    dcs->setUserData(copyToBlock(patches));
    const kxSphere bound{{0, 0, 0}, static_cast<float>(settings.radius)};
    dcs->setBound(&bound, KxBoundStatic);

    kx::Ref root = check.exists(new kxGroup, "texGroup != NULL");
    root->addChild(dcs.get());
    root->setTravFuncs(KxTraversalApplication, dcsParentPreApp, nullptr);
    root->setTravFuncs(KxTraversalCull, returnAllIn, nullptr);
    return root.release();
}

kxDoubleDCS& transformOf(const kxGroup* root) {
    return *check.exists(kx::cast<kxDoubleDCS>(root->getChild(0)),
                         "doubleDCS->isOfType(kxDoubleDCS::getClassType())");
}

std::span<InputPatchParams> patchesOf(const kxGroup* root) {
    void* block = check.exists(transformOf(root).getUserData(), "patches != NULL");
    return {static_cast<InputPatchParams*>(block),
            kxMemory::getSize(block) / sizeof(InputPatchParams)};
}

std::span<const InputPatchParams> leadingRun(std::span<const InputPatchParams> patches,
                                             const char* texName) {
    std::size_t count = 0;
    while (count < patches.size() && std::strcmp(patches[count].texName, texName) == 0) ++count;
    return patches.first(count);
}

}  // namespace spherepatch
