/*
 * Loading goes in a fixed order, from the settings check through reading and splitting to the
 * scene, all inside one `attempt`, so that a fatal error reaches the caller as null and not as an
 * exception.
 */
#include "libkxspherepatch3/kxspherepatch.h"

#include <utility>

#include "kx/notify.h"
#include "libkxspherepatch3/clipringsnode.h"
#include "libkxspherepatch3/patchFile.h"
#include "libkxspherepatch3/scene.h"
#include "libkxspherepatch3/settings.h"
#include "libkxspherepatch3/splitting.h"

using namespace spherepatch;

void kxdInitConverter_spherepatch3() {
    kxNotify(KxNotifyDebug, KxNotifyPrint, "In kxdInitConverter_spherepatch3");
    attempt(ClipRingsNode::init);
    readSettings();
}

kxNode* kxdLoadFile_spherepatch3(const char* fileName) {
    // Assigned by the last step alone, so a fatal error at any step leaves it null.
    kxNode* root = nullptr;
    attempt([&] {
        checkSettings();
        auto patches = readPatchFile(fileName);
        if (!patches) return;
        splitPatches(*patches);
        root = buildScene(std::move(*patches), fileName);
    });
    return root;
}
