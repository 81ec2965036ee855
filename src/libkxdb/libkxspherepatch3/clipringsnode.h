// The node that draws the patches of one texture, as rings around a centre in that texture.
//
// The application process builds the rings anew in every frame, into a buffer of a flux: `reset`,
// any number of `addSpherePatchMesh`, `complete`. The cull then gives each ring its own levels of
// the clip texture, since no one choice of levels can span both the ground below and the horizon.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "kx/clipCenterNode.h"
#include "kx/flux.h"
#include "kx/geode.h"
#include "libkxspherepatch3/patch.h"
#include "libkxspherepatch3/perProcess.h"
#include "libkxspherepatch3/sharedArray.h"

namespace spherepatch {

/// Its children are the geodes of the rings that have strips in this frame, innermost first. What
/// is out of range or out of order is a fatal error; the callbacks catch their own.
class ClipRingsNode : public kxuClipCenterNode {
public:
    struct FluxData;

    /// The cull data of a ring's geode. Radii and distances are in texture coordinates, along the
    /// farther axis: a ring is square.
    struct RingPreCullParams {
        FluxData* parentFluxData;
        int ring;
        int childIndex;
        float inner;
        float outer;
        float bboxMinDist;  ///< of the ring's cells from the centre
        float bboxMaxDist;
    };

    /// One frame's geometry, and the settings that the other processes need to go with it.
    struct FluxData {
        ClipRingsNode* clipRingsNode = nullptr;
        SharedArray<kx::Ref<kxGeoSet>> geosets;
        SharedArray<kx::Ref<kxGeode>> geodes;
        SharedArray<RingPreCullParams> ringPreCullParamss;
        SharedArray<kxVec3> sharedVerts;
        SharedArray<kxVec3> sharedNorms;
        SharedArray<kxVec2d> sharedTexCoordsD;  ///< the cull makes each ring's floats from these
        float minLODTexPix = 0;
        int debug = 0;
        int noPrecisionHack = 0;
        float tradeoff = 0;
        int frameLabel = 0;  ///< the frame's number; negated while it is being written
    };

    /// The levels of the clip texture with which a ring is drawn.
    struct Levels {
        int LODOffset;
        int effectiveLevels;
        float minLOD;
        float maxLOD;
    };

    /// What a cull process knows of the clip texture.
    struct ClipTextureState {
        kxClipTexture* cliptex = nullptr;  ///< null for an ordinary texture
        /// That of this process's pipe, which the node may outlive; null until found.
        kx::Ref<kxMPClipTexture> mpcliptex;
        int nLevels = 0;
        int vSize = 0;
        int clipSize = 0;
        int invalidBorder = 0;
        float minLODLoaded = 0;
        float maxLODLoaded = 0;
        kxVirtualClipTexLimits limits;
        std::optional<Levels> lastApplied;
    };

    struct PerProcessPreCullData : kxObject, ClipTextureState {
        PerProcessPreCullData();

        /// Keeps its own frustum and polytope.
        void takeValuesOf(const PerProcessPreCullData& source);

        kx::Ref<kxPolytope> ptope;
        kx::Ref<kxFrustum> frust;
    };

    /// To be called before any node is culled, and before processes are forked.
    static void init();
    static kxType* getClassType();

    /// It is a fatal error if 16-bit indices cannot reach so many vertices.
    static void checkIndexable(int numVerts);

    /// Holds a reference to `tex` and to `gstate`. A frame holds fewer than `maxNumVerts` vertices,
    /// and fewer than `maxNumIndicesPerRing` indices in a ring.
    ClipRingsNode(int maxNumRings, int maxNumVerts, int maxNumStripsPerRing,
                  int maxNumIndicesPerRing, kxTexture* tex, kxGeoState* gstate);

    kxTexture* texture() const { return tex_.get(); }
    int maxNumRings() const { return maxNumRings_; }
    MP<PerProcessPreCullData>& perProcess() const { return *perProcess_; }

    /// Starts a frame and centres the clip texture. The last ring takes all that the others leave.
    void reset(double centerS, double centerT, int nRings, float smallestRingRadius,
               float ringRadiusRatio);

    /// Adds the cells that the lines of the grid, in increasing degrees, make of `piece`.
    /// Positions are on a sphere of `radius`, less `origin`.
    void addSpherePatchMesh(const PatchArea& piece, std::span<const double> globalLons,
                            std::span<const double> globalLats, double radius,
                            const kxVec3d& origin);

    /// Ends the frame and hands it to the cull. `minLODTexPix` is the finest level worth drawing.
    void complete(float minLODTexPix);

    /// Gives up the frame, at any point: nothing is drawn, and the next `reset` starts clean.
    void abandonFrame();

    /// The data of `preCull` is the node, and that of `ringPreCull` a RingPreCullParams.
    static int preCull(kxTraverser* trav, void* data);
    static int ringPreCull(kxTraverser* trav, void* data);
    /// These check that the FluxData given as data is that of the frame being drawn.
    static int preDraw(kxTraverser* trav, void* data);
    static int postDraw(kxTraverser* trav, void* data);

private:
    class MeshBuilder;

    /// A flux with a live FluxData in every buffer.
    class Frames {
    public:
        Frames();
        Frames(const Frames&) = delete;
        Frames& operator=(const Frames&) = delete;
        ~Frames();

        kxFlux* operator->() const { return flux_.get(); }
        int size() const { return flux_->getNumBuffers(KxFluxBuffersMade); }
        FluxData* at(int buffer) const {
            return static_cast<FluxData*>(flux_->getBufferData(buffer));
        }

    private:
        kx::Ref<kxFlux> flux_;
    };

    void makeBuffer(FluxData& fluxData);
    void makeRing(FluxData& fluxData, int ring);
    void makePerProcessTemplate();
    void showRing(int ring);

    int maxNumRings_;
    int maxNumVerts_;
    int maxNumStripsPerRing_;
    int maxNumIndicesPerRing_;
    kx::Ref<kxTexture> tex_;
    kx::Ref<kxGeoState> gstate_;
    Frames flux_;
    kx::Ref<MP<PerProcessPreCullData>> perProcess_;

    // The frame that is being built. The arrays have an element for each ring.
    FluxData* curFluxData_ = nullptr;
    kxVec2d center_{};
    int nRings_ = 0;
    int nVerts_ = 0;
    SharedArray<float> ringRadii_;
    SharedArray<int> nStripss_;
    SharedArray<int> nIndicess_;
    SharedArray<int*> stripLengthss_;
    SharedArray<std::uint16_t*> indicess_;
};

/// Makes, fills and deletes nodes, pausing for an operator to look at the memory in use; then ends
/// the process. The first node runs it when _KXCLIPRINGSNODE_LEAK_TEST is set.
[[noreturn]] void ClipRingsNodeLeakTest();

}  // namespace spherepatch
