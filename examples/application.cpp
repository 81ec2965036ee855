// The least that an application does to load a model. The installation test builds it against the
// installed headers and toolkit.

#include <cstdio>

#include "kx/graph.h"
#include "kx/loader.h"

int main(int argc, char** argv) {
    const kx::Ref<kxNode> scene = argc == 2 ? kxdLoadFile(argv[1]) : nullptr;
    if (!scene) return 1;

    kxBox box;
    kxuTravCalcBBox(scene.get(), &box);
    std::printf("%g high\n", box.max.z - box.min.z);
}
