/*
 * Runs one load from reading the file to handing over the scene: it converts the root file,
 * resolves the copies, tidies the tree and takes the scene out of a temporary top group. A `Load`
 * object sets up the globals that the other steps share, among them the current file, the counts,
 * the budget and the toolkit's search path, and its destructor takes them down on every way out.
 * Because they are globals, two loads must not overlap.
 */
#include "libkxflt/hier/load.h"

#include <cinttypes>
#include <cstdlib>
#include <optional>
#include <string>

#include "kx/file.h"
#include "kx/graph.h"
#include "kx/notify.h"
#include "libkxflt/common/budget.h"
#include "libkxflt/common/gc.h"
#include "libkxflt/common/image.h"
#include "libkxflt/geom/geom.h"
#include "libkxflt/geom/sharedPalette.h"
#include "libkxflt/hier/cleanTree.h"
#include "libkxflt/hier/combineLODs.h"
#include "libkxflt/hier/external.h"
#include "libkxflt/hier/fileList.h"
#include "libkxflt/hier/resolve.h"
#include "libkxflt/hier/statistics.h"
#include "libkxflt/terrain/kxdTerrain.h"

namespace flt {
namespace {

/// Adds the places where textures and referenced files may be.
std::string extendedSearchPath(std::string path) {
    // The caller's own path is searched first. With "/a" as that path and only FLTEXTERNPATH set,
    // to "/x", the result is "/a:.:/usr/wv/Flt/Txt:/x".
    path += ":.:/usr/wv/Flt/Txt";
    if (const char* textures = std::getenv("TXTPATH")) path.append(":").append(textures);
    const char* externals = std::getenv("FLTEXTERNPATH");
    if (externals && *externals) path.append(":").append(externals);
    return path;
}

/// Sets up all that lasts for one load, and takes it down again.
class Load {
public:
    // The root's record comes first, because the steps after it work on `RootWvFile`.
    Load(const char* path, char* image, std::int64_t size) {
        RootWvFile = CurWvFile = NewWvFile(path);
        SetWvFile(RootWvFile, image, size);
        for (const int palette : gc::inheritable) wvSetGCAttrValue(RootWvFile->gcAttr, palette, 1);
        wvFindOverrideFiles(RootWvFile);
        hierInit(path);
        geomInit();
    }

    // Takes things down in the reverse order of the constructor, with the records last, and then
    // clears the globals that pointed to them.
    ~Load() {
        geomExit();
        hierExit();
        FreeWvFiles(RootWvFile);
        RootWvFile = CurWvFile = nullptr;
    }

    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

private:
    void hierInit(const char* path) {
        counts = {};
        expansion = {};
        beginCombining();
        beginReferences(RootWvFile, path);
        // The old path is copied before it is replaced. If there was none, the optional stays
        // empty, and `hierExit` puts back null and not an empty path.
        if (const char* searchPath = kxGetFilePath()) OriginalPath = searchPath;
        kxFilePath(extendedSearchPath(OriginalPath.value_or("")).c_str());
    }

    void hierExit() {
        kxFilePath(OriginalPath ? OriginalPath->c_str() : nullptr);
        endReferences();
        reportHierarchyStatistics();
    }

    std::optional<std::string> OriginalPath;
};

bool convert(WvFile* root) {
    if (convTree(root, {nullptr, root->rootGroup}, 0) && ResolveWvFiles(root)) return true;
    // A broken file and a spent budget both arrive here as a plain false, so the budget gets a
    // message of its own.
    if (expansion.exceeded()) {
        kxNotify(KxNotifyWarning, KxNotifyCheck, "  database expands beyond %" PRIu64 " nodes",
                 expansion.limit());
    }
    return false;
}

void tidy(kxGroup* top) {
    if (settings.doFlatten) kxFlatten(top, KxGraphDefault);
    if (settings.doCenterClipTex) {
        kxdFindClipTextureHome(top, gstatesOfMap(fltGetCurSharedPalette(), 0));
    }
    if (settings.doClean) cleanTree(top);
}

/// The top group is there only so that tidying can replace the file's own group.
kxNode* takeScene(kx::Owned<kxGroup> top) {
    // If tidying has left no child or several, the top group itself becomes the scene.
    if (kxGetNumChildren(top.get()) != 1) {
        kxNotify(KxNotifyDebug, KxNotifyCheck, "  odd, root node has more than one child?");
        return top.release();
    }
    kxNode* scene = kxGetChild(top.get(), 0);
    // The scene has to leave the top group before that group is deleted at the end of the
    // function.
    kxRemoveChild(top.get(), scene);
    return scene;
}

}  // namespace

kxNode* loadDatabase(const char* path) {
    const char* shownPath = path ? path : "(null)";
    kxNotify(KxNotifyInfo, KxNotifyPrint, "kxdLoadFile_flt: database %s", shownPath);
    std::int64_t size = 0;
    const kx::Owned<char> image(loadFltFile(path, &size));
    if (!image) {
        kxNotify(KxNotifyWarning, KxNotifyResource, "  file %s not loaded.", shownPath);
        return nullptr;
    }

    // The order of these locals matters: destructors run backwards, so a failed load drops the
    // tree first, then the records, and last the image that the root's record points into.
    const Load load(path, image.get(), size);
    kx::Owned<kxGroup> top(kxNewGroup());
    kxAddChild(top.get(), RootWvFile->rootGroup);
    if (!convert(RootWvFile)) {
        kxNotify(KxNotifyWarning, KxNotifyCheck, "  error converting %s, not loaded.", path);
        return nullptr;
    }

    tidy(top.get());
    kxNode* scene = takeScene(std::move(top));
    if (kxGetNotifyLevel() >= KxNotifyInfo) countTree(scene);
    return scene;
}

}  // namespace flt
