/*
 * Sets up the ring node and runs its build in each frame. The constructor makes, for each buffer
 * of the flux, the arrays, geosets and geodes that a frame can need, so that `reset` only rewinds
 * counters and fetches pointers into the buffer it is given. Between `reset` and `complete`,
 * `curFluxData_` points to that buffer; `complete` attaches the rings that got strips and hands
 * the buffer over, while `abandonFrame` drops it. Settings for the cull travel inside the buffer,
 * so that they match its geometry.
 */
#include "libkxspherepatch3/clipringsnode.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "base/saturate.h"
#include "libkxspherepatch3/settings.h"

namespace spherepatch {
namespace {

// Set by the first node to start the leak test, whose own nodes would otherwise start it again.
bool isLeakTestRunning = false;

/// Red, blue, green and round again: the hue steps back by a third of the circle with each ring.
kxVec4 ringColor(int ring, float saturation) {
    kxVec4 color{1 - saturation, 1 - saturation, 1 - saturation, 1};
    // The outer remainder turns 3 into 0: rings 0, 1, 2 and 3 give the indices 0, 2, 1 and 0,
    // where index 3 would be alpha. A saturation of 0 makes each ring white.
    color[(3 - ring % 3) % 3] = 1;
    return color;
}

}  // namespace

ClipRingsNode::PerProcessPreCullData::PerProcessPreCullData()
    : ptope(new kxPolytope), frust(new kxFrustum) {
    nodeCheck(frust && ptope, "frust != NULL && ptope != NULL");
}

// The frustum and the polytope are copied by value into this object's own, which must exist. Those
// of the source may be null, as `makePerProcessTemplate` leaves them in slot 0, and are then
// skipped.
void ClipRingsNode::PerProcessPreCullData::takeValuesOf(const PerProcessPreCullData& source) {
    static_cast<ClipTextureState&>(*this) = source;
    if (source.frust) frust->copy(source.frust.get());
    if (source.ptope) ptope->copy(source.ptope.get());
}

// The flux supplies raw memory, so each buffer gets its FluxData built in place. The destructor
// has to destroy them by hand, while `flux_` still holds that memory.
ClipRingsNode::Frames::Frames()
    : flux_(nodeCheck.exists(new kxFlux(sizeof(FluxData), KxFluxDefaultBuffers), "flux != NULL")) {
    for (int buffer = 0; buffer < size(); ++buffer) new (at(buffer)) FluxData;
}

ClipRingsNode::Frames::~Frames() {
    for (int buffer = 0; buffer < size(); ++buffer) std::destroy_at(at(buffer));
}

void ClipRingsNode::init() {
    getClassType();  // before any process is forked
    makeProcessCounter();
}

kxType* ClipRingsNode::getClassType() {
    static kxType type(kxuClipCenterNode::getClassType(), "ClipRingsNode");
    return &type;
}

void ClipRingsNode::checkIndexable(int numVerts) {
    // 65536 vertices take the indices 0 to 65535, the whole range of 16 bits. Only the upper bound
    // is tested here; the constructor also requires a positive number.
    nodeCheck(numVerts <= 1 << 16, "INRANGE(0 <, _maxNumVerts, <= (1<<16))");
}

ClipRingsNode::ClipRingsNode(int maxNumRings, int maxNumVerts, int maxNumStripsPerRing,
                             int maxNumIndicesPerRing, kxTexture* tex, kxGeoState* gstate)
    : maxNumRings_(maxNumRings),
      maxNumVerts_(maxNumVerts),
      maxNumStripsPerRing_(maxNumStripsPerRing),
      maxNumIndicesPerRing_(maxNumIndicesPerRing),
      tex_(tex),
      gstate_(gstate) {
    nodeCheck(maxNumRings > 0, "_maxNumRings > 0");
    nodeCheck(maxNumVerts > 0, "_maxNumVerts > 0");
    nodeCheck(maxNumStripsPerRing > 0, "_maxNumStripsPerRing > 0");
    nodeCheck(maxNumIndicesPerRing > 0, "_maxNumIndicesPerRing > 0");
    checkIndexable(maxNumVerts);
    setType(getClassType());
    // The cast gives null for an ordinary texture. This has to come before
    // `makePerProcessTemplate`, which reads it back.
    setClipTexture(kx::cast<kxClipTexture>(tex));
    setCallback(nullptr);

    ringRadii_ = {maxNumRings, "ringRadii != NULL"};
    nStripss_ = {maxNumRings, "nStripss != NULL"};
    nIndicess_ = {maxNumRings, "nIndicess != NULL"};
    stripLengthss_ = {maxNumRings, "stripLengthss != NULL"};
    indicess_ = {maxNumRings, "indicess != NULL"};
    for (int buffer = 0; buffer < flux_.size(); ++buffer) makeBuffer(*flux_.at(buffer));
    makePerProcessTemplate();

    setTravFuncs(KxTraversalCull, preCull, nullptr);
    setTravData(KxTraversalCull, this);
    if (std::getenv("_KXSPHEREPATCH_FLUXDEBUG")) setTravFuncs(KxTraversalDraw, preDraw, postDraw);
    if (std::getenv("_KXCLIPRINGSNODE_LEAK_TEST") && !std::exchange(isLeakTestRunning, true)) {
        ClipRingsNodeLeakTest();
    }
}

void ClipRingsNode::makeBuffer(FluxData& fluxData) {
    fluxData.clipRingsNode = this;
    fluxData.sharedVerts = {maxNumVerts_, "fluxData->sharedVerts != NULL"};
    fluxData.sharedNorms = {maxNumVerts_, "fluxData->sharedNorms != NULL"};
    fluxData.sharedTexCoordsD = {maxNumVerts_, "fluxData->sharedTexCoordsD != NULL"};
    fluxData.geosets = {maxNumRings_, "fluxData->geosets != NULL"};
    fluxData.geodes = {maxNumRings_, "fluxData->geodes != NULL"};
    fluxData.ringPreCullParamss = {maxNumRings_, "fluxData->ringPreCullParamss != NULL"};
    for (int ring = 0; ring < maxNumRings_; ++ring) makeRing(fluxData, ring);

    // The lists of children and parents reach their full size now, so that no frame allocates.
    for (int ring = 0; ring < maxNumRings_; ++ring) addChild(fluxData.geodes[ring].get());
    removeAllChildren();
}

// The rings of a buffer share positions and normals, but each has its own float texture
// coordinates, which the cull derives ring by ring. One index list serves all three attributes, so
// the texture coordinates need room for every vertex of the buffer.
void ClipRingsNode::makeRing(FluxData& fluxData, int ring) {
    const auto& geoset = fluxData.geosets[ring] = nodeCheck.exists(new kxGeoSet, "geoset != NULL");
    const auto& geode = fluxData.geodes[ring] = nodeCheck.exists(new kxGeode, "geode != NULL");
    const SharedArray<int> stripLengths(maxNumStripsPerRing_, "stripLengths != NULL");
    const SharedArray<std::uint16_t> indices(maxNumIndicesPerRing_, "indices != NULL");
    const SharedArray<kxVec2> texCoords(maxNumVerts_, "texCoords != NULL");
    const SharedArray<kxVec4> colors(1, "colors != NULL");
    const SharedArray<std::uint16_t> colorIndices(1, "colorIndices != NULL");
    colors[0] = {1, 1, 1, 1};
    colorIndices[0] = 0;

    geoset->setPrimType(KxPrimTriStrips);
    geoset->setPrimLengths(stripLengths.data());
    geoset->setAttr(KxAttrCoords, KxBindPerVertex, fluxData.sharedVerts.data(), indices.data());
    geoset->setAttr(KxAttrNormals, KxBindPerVertex, fluxData.sharedNorms.data(), indices.data());
    geoset->setAttr(KxAttrTexCoords, KxBindPerVertex, texCoords.data(), indices.data());
    geoset->setAttr(KxAttrColors, KxBindOverall, colors.data(), colorIndices.data());
    geoset->setGState(gstate_.get());
    geode->addGSet(geoset.get());

    fluxData.ringPreCullParamss[ring] = {&fluxData, ring, 0, 0, 0, 0, 0};
    geode->setTravFuncs(KxTraversalCull, ringPreCull, nullptr);
    geode->setTravData(KxTraversalCull, &fluxData.ringPreCullParamss[ring]);
    geode->setTravMode(KxTraversalCull, KxTraversalModeAlwaysCall, 1);
}

void ClipRingsNode::makePerProcessTemplate() {
    perProcess_ = nodeCheck.exists(new MP<PerProcessPreCullData>, "perProcess != NULL");
    PerProcessPreCullData& data = *perProcess_->get(0);
    data.cliptex = getClipTexture();
    if (!data.cliptex) return;

    int vSizeT;
    data.cliptex->getVirtualSize(&data.vSize, &vSizeT, nullptr);
    nodeCheck(data.vSize == vSizeT, "vSizeS == vSizeT");
    // A size of 1024 has 11 levels, from 1024 down to 1.
    data.nLevels = saturate(std::round(std::log2(data.vSize))) + 1;
    data.clipSize = data.cliptex->getClipSize();
    data.frust = nullptr;
    data.ptope = nullptr;
}

void ClipRingsNode::reset(double centerS, double centerT, int nRings, float smallestRingRadius,
                          float ringRadiusRatio) {
    // The frame before must have ended in `complete` or `abandonFrame`.
    nodeCheck(!curFluxData_, "curFluxData == NULL");
    nodeCheck(1 <= nRings && nRings <= maxNumRings_, "INRANGE(1 <=, nRings, <= maxNumRings)");
    nodeCheck(smallestRingRadius > 0, "_smallestRingRadius > 0.");
    nodeCheck(ringRadiusRatio > 1, "_ringRadiusRatio > 1.");
    curFluxData_ =
        nodeCheck.exists(static_cast<FluxData*>(flux_->getWritableData()), "curFluxData != NULL");
    curFluxData_->frameLabel = -kxGetFrameCount();
    center_ = {centerS, centerT};
    nRings_ = nRings;
    nVerts_ = 0;

    float radius = smallestRingRadius;
    for (int ring = 0; ring < nRings; ++ring, radius *= ringRadiusRatio) {
        // With 4 rings, a smallest radius of 0.1 and a ratio of 2, the outer radii are 0.1, 0.2,
        // 0.4 and the largest float.
        ringRadii_[ring] = ring < nRings - 1 ? radius : std::numeric_limits<float>::max();
        nStripss_[ring] = 0;
        nIndicess_[ring] = 0;
        const kxGeoSet& geoset = *curFluxData_->geosets[ring];
        // Each buffer has lists of its own, so these pointers must be fetched anew in each frame.
        stripLengthss_[ring] = geoset.getPrimLengths();
        geoset.getAttrLists(KxAttrCoords, nullptr, &indicess_[ring]);

        RingPreCullParams& params = curFluxData_->ringPreCullParamss[ring];
        // A ring begins where the one before it ends, which leaves no gap between them.
        params.inner = ring > 0 ? ringRadii_[ring - 1] : 0;
        params.outer = ringRadii_[ring];
        // A least distance above the greatest marks a ring that has no cells yet.
        params.bboxMinDist = 1;
        params.bboxMaxDist = 0;
    }

    if (kxMPClipTexture* mpcliptex = getMPClipTexture()) {
        int vSizeS, vSizeT;
        mpcliptex->getClipTexture()->getVirtualSize(&vSizeS, &vSizeT, nullptr);
        // The centre is given in texels of the full virtual size: 0.25 of 1048576 is 262144.
        mpcliptex->setCenter(saturate(vSizeS * centerS), saturate(vSizeT * centerT), 0);
    }
}

void ClipRingsNode::complete(float minLODTexPix) {
    nodeCheck(curFluxData_, "curFluxData != NULL");
    curFluxData_->minLODTexPix = minLODTexPix;
    curFluxData_->debug = settings.debug;
    curFluxData_->noPrecisionHack = settings.noPrecisionHack;
    curFluxData_->tradeoff = settings.tradeoff;

    removeAllChildren();
    for (int ring = 0; ring < nRings_; ++ring) {
        // A ring without strips gets no child, so a ring's number and its child index can differ;
        // `showRing` records the index.
        if (nStripss_[ring] > 0) showRing(ring);
    }

    // The label turns positive once the contents are finished, and before `writeComplete` passes
    // the buffer on. The pointer is cleared last, since the steps above still use it and the next
    // `reset` requires it to be null.
    curFluxData_->frameLabel = kxGetFrameCount();
    setTravData(KxTraversalDraw, curFluxData_);
    flux_->writeComplete();
    curFluxData_ = nullptr;
}

void ClipRingsNode::showRing(int ring) {
    // Read before `addChild`, the number of children is the index that this geode is about to get.
    curFluxData_->ringPreCullParamss[ring].childIndex = getNumChildren();
    addChild(curFluxData_->geodes[ring].get());

    kxGeoSet& geoset = *curFluxData_->geosets[ring];
    void* list;
    std::uint16_t* indices;
    geoset.getAttrLists(KxAttrTexCoords, nullptr, &indices);
    // The mesh was written through the pointer that `reset` fetched, so the geoset must still use
    // that same list.
    nodeCheck(indices == indicess_[ring], "dummy == indicess[iRing]");
    geoset.getAttrLists(KxAttrColors, &list, nullptr);
    *static_cast<kxVec4*>(list) = ringColor(ring, settings.colorRings);

    // Setting the lists again is how the toolkit learns that their contents have changed.
    geoset.setNumPrims(nStripss_[ring]);
    geoset.setPrimLengths(stripLengthss_[ring]);
    for (const int attr : {KxAttrCoords, KxAttrNormals, KxAttrTexCoords, KxAttrColors}) {
        geoset.getAttrLists(attr, &list, &indices);
        geoset.setAttr(attr, geoset.getAttrBind(attr), list, indices);
    }
    // The contents differ from frame to frame, so a compiled copy would go stale.
    geoset.setDrawMode(KxDrawCompiled, 0);
}

// There is no `writeComplete` here, so the unfinished buffer is not handed over. Clearing the
// pointer satisfies the check in `reset`, and without children the node has no rings to cull.
void ClipRingsNode::abandonFrame() {
    curFluxData_ = nullptr;
    removeAllChildren();
}

}  // namespace spherepatch
