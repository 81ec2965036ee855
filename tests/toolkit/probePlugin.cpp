// A plug-in for the extension .probe, which the tests of the generic loader and of kxload open. Any
// file that exists gives the same scene; its root is named after the number of initialisations.
// That of "heavy.probe" also carries 64 MiB, which nothing touches, and "empty.probe" gives a group
// alone.

#include <string>
#include <string_view>

#include "kx/file.h"
#include "kx/frame.h"
#include "kx/geode.h"
#include "kx/selectors.h"
#include "kx/transforms.h"

namespace {

int initialisations = 0;

kxGeoSet* geoSetOf(int primType, int numPrims, std::initializer_list<kxVec3> points) {
    auto* coords =
        static_cast<kxVec3*>(kxMalloc(points.size() * sizeof(kxVec3), kxGetSharedArena()));
    std::copy(points.begin(), points.end(), coords);
    auto* geoSet = new kxGeoSet;
    geoSet->setPrimType(primType);
    geoSet->setNumPrims(numPrims);
    geoSet->setAttr(KxAttrCoords, KxBindPerVertex, coords, nullptr);
    return geoSet;
}

int followEye(kxTraverser* traverser, void*) {
    kxMatrix view;
    traverser->getChan()->getOffsetViewMat(view);
    view[3][2] += static_cast<float>(kxGetFrameCount());
    kxDCSMat(static_cast<kxDCS*>(traverser->getNode()), view);
    return 0;
}

}  // namespace

KX_API void kxdInitConverter_probe() {
    ++initialisations;
}

KX_API kxNode* kxdLoadFile_probe(const char* name) {
    char path[256];
    if (!kxFindFile(name, path, KxFileReadable)) return nullptr;
    if (std::string_view(name).ends_with("empty.probe")) return kxNewGroup();

    kxGeode* geode = kxNewGeode();
    geode->setName("two\nlines");
    geode->addGSet(geoSetOf(KxPrimQuads, 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    geode->addGSet(geoSetOf(KxPrimLines, 1, {{0, 0, 0}, {0, 0, 2}}));
    geode->addGSet(geoSetOf(KxPrimPoints, 1, {{-1, 0, 0}, {99, 99, 99}}));

    kxDCS* follower = kxNewDCS();
    follower->setTravFuncs(KxTraversalApplication, followEye, nullptr);
    follower->addChild(geode);

    kxLOD* root = kxNewLOD();
    root->setName("init" + std::to_string(initialisations));
    root->setRange(1, 50);
    root->addChild(geode);
    root->addChild(follower);
    if (name == std::string_view("heavy.probe")) root->setUserData(kxMalloc(64 << 20, kxHeap));
    return root;
}
