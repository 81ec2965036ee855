// The two ways of centring a clip texture: by a node in the scene, or by a call in each frame.

#include <unordered_set>
#include <vector>

#include "base/saturate.h"
#include "kx/clipCenterNode.h"
#include "kx/geode.h"
#include "kx/graph.h"
#include "kx/notify.h"
#include "libkxflt/terrain/kxdTerrain.h"

namespace {

/// Each state can make the tree one node deeper.
constexpr int maxCenteredStates = 1000;

// The state may be null, as `anyStateOf` passes on whatever a geoset or a list entry holds. A
// texture of any other class gives null too, so one check on the result covers every case.
kxClipTexture* clipTextureOf(const kxGeoState* gstate) {
    return gstate ? kx::cast<kxClipTexture>(kxGetGStateAttr(gstate, KxStateAttrTexture)) : nullptr;
}

// Unlike `clipTextureOf`, this takes no null state. Its callers look for the clip texture first,
// and finding one rules a null state out.
kxTexGen* generatorOf(const kxGeoState* gstate) {
    return kx::cast<kxTexGen>(kxGetGStateAttr(gstate, KxStateAttrTexGen));
}

/// Whether one of the states of a geode or a terrain passes `test`, which may be given null.
template <class Test>
bool anyStateOf(const kxNode* node, const kxList* gstates, Test test) {
    if (const auto* geode = kx::cast<kxGeode>(node)) {
        return std::ranges::any_of(geode->geoSets(), [&](const auto& geoSet) {
            // A negative index means that the geoset holds its state by pointer instead of by a
            // place in the list.
            const int index = kxGetGSetGStateIndex(geoSet.get());
            return test(index >= 0 ? static_cast<kxGeoState*>(kxGet(gstates, index))
                                   : kxGetGSetGState(geoSet.get()));
        });
    }
    const auto* asd = kx::cast<kxASD>(node);
    return asd && std::ranges::any_of(kxGetASDGStates(asd), test);
}

struct UserSearch {
    const kxGeoState* gstate;
    const kxList* gstates;
};

// The test for `kxuLowestCommonAncestor`. It compares with `kxCompare` and not by address, so a
// node that uses an equal copy of the state counts as a user too.
int HasNodeGeoState(kxNode* node, void* context) {
    const auto& search = *static_cast<const UserSearch*>(context);
    return anyStateOf(node, search.gstates, [&](const kxGeoState* gstate) {
        return kxCompare(gstate, search.gstate) == 0;
    });
}

/// The states with a clip texture that a scene uses. The loader's list also has those of all
/// earlier loads, and a search of the scene for each of them would slow every later one.
class StatesInUse {
public:
    StatesInUse(kxNode* root, const kxList* gstates) : gstates_(gstates) {
        // A test that no node passes is shown every node.
        kxuLowestCommonAncestor(root, collect, this, KxSearchAllChildren);
    }

    bool hasEqual(const kxGeoState* gstate) const {
        const auto isEqual = [&](const kxGeoState* used) { return kxCompare(used, gstate) == 0; };
        // The lookup by address is quick and settles the usual case. The slower comparison with
        // each used state finds those that are equal but stored elsewhere.
        return used_.contains(gstate) || std::ranges::any_of(used_, isEqual);
    }

    /// Each state's home takes a search of the whole scene, so a large scene gets fewer.
    int searchesAllowed() const {
        constexpr int visitsAllowed = 50'000'000;
        constexpr int atLeast = 16;
        // One search of 1,000,000 visits allows 50 searches. A small scene of 10,000 visits would
        // allow 5,000 and is held to 1,000, while one of 10,000,000 would allow 5 and still gets
        // 16. `visits_` starts at 1, so the division is never by zero.
        return std::clamp<std::int64_t>(visitsAllowed / visits_, atLeast, maxCenteredStates);
    }

private:
    static int collect(kxNode* node, void* context) {
        auto& self = *static_cast<StatesInUse*>(context);
        // Children are counted at their parent. The root has no parent in the search to count it,
        // and is the 1 that `visits_` starts from.
        self.visits_ += std::ssize(node->children());
        return anyStateOf(node, self.gstates_, [&](const kxGeoState* gstate) {
            // States without a clip texture count as well, since every later search has to look at
            // them again. Returning false keeps `any_of` going through all the states of the node,
            // and makes the node fail the test.
            ++self.visits_;
            if (clipTextureOf(gstate)) self.used_.insert(gstate);
            return false;
        });
    }

    const kxList* gstates_;
    std::unordered_set<const kxGeoState*> used_;
    std::int64_t visits_ = 1;  ///< to nodes and states, in one search
};

/// Those of the list that have a clip texture, each once.
std::vector<const kxGeoState*> clipStatesOf(const kxList* gstates) {
    std::vector<const kxGeoState*> states;
    std::unordered_set<const kxGeoState*> met;
    for (const void* entry : *gstates) {
        const auto* gstate = static_cast<const kxGeoState*>(entry);
        // Repeats are told by address alone, so equal states at different addresses both stay. The
        // order of the list is kept, which decides who is served when `searchesAllowed` cuts the
        // work short.
        if (clipTextureOf(gstate) && met.insert(gstate).second) states.push_back(gstate);
    }
    return states;
}

void reportNotCentered(const kxClipTexture* texture) {
    kxNotify(KxNotifyNotice, KxNotifyMore, "   clip texture %s not centered",
             kxGetTexName(texture));
}

// Finding the same texture there is harmless and gets only a debug message. A different one is a
// notice, because the node keeps the texture it has and the new one goes without centring.
void reportAlreadyCentering(const kxuClipCenterNode* home, const kxClipTexture* texture) {
    const kxClipTexture* centered = kxuGetClipCenterNodeClipTexture(home);
    const bool isSame = kxCompare(centered, texture) == 0;
    kxNotify(isSame ? KxNotifyDebug : KxNotifyNotice, isSame ? KxNotifyPrint : KxNotifyCheck,
             "  kxuClipCenterNode already centering clip texture %s",
             centered ? kxGetTexName(centered) : "");
    if (!isSame) reportNotCentered(texture);
}

// Expects a state that has a clip texture, as those from `clipStatesOf` do. Both early returns
// leave the scene unchanged.
void centerAbove(kxNode* home, const kxGeoState* gstate) {
    kxClipTexture* texture = clipTextureOf(gstate);
    if (const auto* center = kx::cast<kxuClipCenterNode>(home)) {
        return reportAlreadyCentering(center, texture);
    }
    if (!generatorOf(gstate)) {
        kxNotify(KxNotifyNotice, KxNotifyCheck,
                 "  a kxTexGen is needed for clip texture centering");
        return reportNotCentered(texture);
    }

    kxuTexGenClipCenterNode* center = kxuNewTexGenClipCenterNode();
    kxuClipCenterNodeClipTexture(center, texture);
    kxuTexGenClipCenterNodeTexGen(center, generatorOf(gstate));
    while (kxGetNumParents(home) > 0) kxReplaceChild(kxGetParent(home, 0), home, center);
    // This must follow the loop. Each replacement takes one parent away from `home`, which ends
    // the loop; were `home` already below `center`, then `center` would be among those parents and
    // would be made a child of itself.
    kxAddChild(center, home);
    kxNotify(KxNotifyDebug, KxNotifyPrint, "  kxuClipCenterNode centering clip texture %s",
             kxGetTexName(texture));
}

int GetPipeChanIndex(const kxPipe* pipe, const kxChannel* channel) {
    for (int i = 0; i < kxGetPipeNumChans(pipe); ++i) {
        if (kxCompare(kxGetPipeChan(pipe, i), channel) == 0) return i;
    }
    return -1;
}

int GetPipeMPClipTextureIndex(const kxPipe* pipe, const kxClipTexture* texture) {
    for (int i = 0; i < kxGetNumMPClipTextures(pipe); ++i) {
        const kxClipTexture* held = kxGetMPClipTextureClipTexture(kxGetMPClipTexture(pipe, i));
        if (kxCompare(held, texture) == 0) return i;
    }
    return -1;
}

/// Adds one to the channel's pipe if need be.
kxMPClipTexture* mpClipTextureFor(const kxChannel* channel, kxClipTexture* texture) {
    kxPipe* pipe = kxGetChanPipe(channel);
    const int index = GetPipeMPClipTextureIndex(pipe, texture);
    // A texture that the pipe already holds is reused, so calling this in each frame adds it to
    // the pipe only once.
    if (index >= 0) return kxGetMPClipTexture(pipe, index);

    kxMPClipTexture* mp = kxNewMPClipTexture();
    kxMPClipTextureClipTexture(mp, texture);
    kxAddMPClipTexture(pipe, mp);
    kxPipeIncrementalStateChanNum(pipe, GetPipeChanIndex(pipe, channel));
    return mp;
}

kxVec3 generatedCoordinates(const kxTexGen* generator, const kxVec3& point) {
    kxMatrix planes;
    for (const int coord : {KxTexS, KxTexT, KxTexR, KxTexQ}) {
        const kxVec4 plane = kxGetTGenPlane(generator, coord);
        // Each plane fills a column, so that a point taken as a row vector, with 1 as its fourth
        // element, meets each plane in a dot product. With (0.5, 0, 0, 0.25) as the S plane, a
        // point at x = 1 gets S = 0.5 + 0.25 = 0.75, before any division by Q.
        for (int row = 0; row < 4; ++row) planes[row][coord] = plane[row];
    }
    kxVec3 coordinates;
    kxFullXformPt3(coordinates, point, planes);
    return coordinates;
}

int texelAt(float coordinate, int size) {
    // For a size of 4096, 0.25 gives 1024. An eye outside the texture is held to its edge: -0.3
    // gives 0, and 1.5 gives 4096.
    return saturate(static_cast<float>(size) * std::clamp(coordinate, 0.0f, 1.0f));
}

}  // namespace

void kxdFindClipTextureHome(kxNode* root, const kxList* gstates) {
    const std::vector<const kxGeoState*> states = clipStatesOf(gstates);
    if (states.empty()) return;

    // Built once, before the first centring node goes in, so both the states in use and the cost
    // of a search describe the scene as it was handed over.
    const StatesInUse inUse(root, gstates);
    int searches = 0;
    for (const kxGeoState* gstate : states) {
        // States that the scene does not use are passed over before the count, so leftovers of
        // earlier loads use up none of the searches.
        if (!inUse.hasEqual(gstate)) continue;
        // The count is of searches begun, whether or not they lead to a new node. With 16 allowed,
        // the 17th state in use brings the notice and ends the work.
        if (++searches > inUse.searchesAllowed()) {
            kxNotify(KxNotifyNotice, KxNotifyCheck,
                     "  clip textures are centered for the first %d graphics states only",
                     inUse.searchesAllowed());
            return;
        }
        UserSearch search{gstate, gstates};
        kxNode* home = kxuLowestCommonAncestor(root, HasNodeGeoState, &search, KxSearchAllChildren);
        if (home) centerAbove(home, gstate);
    }
}

void kxdDoClipTexture(kxChannel* channel, const kxGeoState* gstate, const float eye[3]) {
    kxClipTexture* texture = clipTextureOf(gstate);
    // The order matters: `generatorOf` may be called only once `texture` is known to be there.
    if (!kxGetChanPipe(channel) || !texture || !generatorOf(gstate)) return;

    const kxVec3 at = generatedCoordinates(generatorOf(gstate), kxVec3::from(eye));
    int width;
    int height;
    kxGetClipTextureVirtualSize(texture, &width, &height, nullptr);
    kxMPClipTextureCenter(mpClipTextureFor(channel, texture), texelAt(at.x, width),
                          texelAt(at.y, height), 0);
}
