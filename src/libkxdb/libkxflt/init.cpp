/*
 * Connects the plug-in's entry points to the loader. Initialization registers the classes and then
 * the two user-data slots; a load passes the path to loadDatabase and returns its result.
 */
#include "libkxflt/init.h"

#include <cstdio>
#include <utility>

#include "kx/clipCenterNode.h"
#include "libkxflt/behaviors/handles.h"
#include "libkxflt/common/kxuAutoList.h"
#include "libkxflt/geom/adapters.h"
#include "libkxflt/geom/feature.h"
#include "libkxflt/geom/ltPointAnim.h"
#include "libkxflt/hier/load.h"

namespace {

bool hasGreeted = false;

void printBanner() {
    constexpr int toolkitVersion[] = {2, 5, 3};
    std::printf("OpenFlight loader release 15.4, for Zelvane %d.%d.%d\n", toolkitVersion[0],
                toolkitVersion[1], toolkitVersion[2]);
}

}  // namespace

void kxdInitConverter_flt() {
    kxuAutoList::init();
    fltAdapters::init();
    fltKeyTableHandle::init();
    fltFilterDofHandle::init();
    fltFilterSwhHandle::init();
    fltFeature::init();
    fltLPointAnim::init();
    kxuClipCenterNode::init();
    // The slots are looked up by name and stored as converter modes, one for public and one for
    // private data.
    kxdConverterMode_flt(flt::mode::userDataSlot, getNamedUserDataSlot("libkxflt"));
    kxdConverterMode_flt(flt::mode::privateUserDataSlot, getNamedUserDataSlot("libkxflt_private"));
}

void kxdExitConverter_flt() {}

kxNode* kxdLoadFile_flt(const char* path) {
    // The exchange sets the flag and gives its old value, so the banner is printed on the first
    // load, even if that load then fails.
    if (!std::exchange(hasGreeted, true)) printBanner();
    return flt::loadDatabase(path);
}

int fltGetNum(const kxuAutoList* list) {
    return kxuGetNum(list);
}
