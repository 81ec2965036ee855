/*
 * Reads a file's behaviour palette into a link graph on the root group and sets its drivers going.
 * The graph is read first; then the drivers get controls, whose list the root's application
 * pre-callback receives as traversal data. Without a driver registration callback, two trampolines
 * run before IntegrateDrivers takes over for good. Separately, attachFilter hangs a filter on a
 * transform or switch as user data, where GetNodeFilter finds it.
 */
#include "libkxflt/behaviors/behaviors.h"

#include "kx/file.h"
#include "kx/frame.h"
#include "libfltbhv/lnkGraph.h"
#include "libfltbhv/lnkQuery.h"
#include "libfltbhv/lnkScene.h"
#include "libkxflt/behaviors/driverControl.h"
#include "libkxflt/behaviors/handles.h"
#include "libkxflt/behaviors/nameIndex.h"
#include "libkxflt/common/record.h"
#include "libkxflt/common/scan.h"
#include "libkxflt/common/settings.h"

namespace flt {
namespace {

constexpr int continueTraversal = 0;

int FindFile(const char* name, const char* /*extra*/, char* path, int mode) {
    return kxFindFile(name, {path, LnkPathSize}, mode);
}

// The drivers are walked twice because the list is created with room for a known number. A graph
// without drivers gives null, and the root then gets no callback.
kxuAutoList* NewDriverControls(kxNode* root) {
    LnkNode* first = LNK_firstdriver(root);
    int count = 0;
    for (LnkNode* driver = first; driver; driver = LNK_nextdriver(driver)) ++count;
    kxuAutoList* controls = count > 0 ? fltNewDriverControls(count) : nullptr;
    if (!controls) return nullptr;

    for (LnkNode* driver = first; driver; driver = LNK_nextdriver(driver)) {
        fltDriverControl* control = fltNewDriverControl();
        if (!control) break;
        kxuAdd(controls, control);
        LNK_SetDriver(fltGetDCtlContext(control), root, driver, FindFile);
    }
    kxNodeTravData(root, KxTraversalApplication, controls);
    fltNodeUserData(root, controls);
    return controls;
}

// The mode comes last: switching to running resets the control, which places the first step one
// period ahead, so the period must be known by then. Without noLimit a control would stop after
// its default single step.
void AutomateDrivers(const kxuAutoList* controls) {
    for (int i = 0; i < kxuGetNum(controls); ++i) {
        fltDriverControl* control = fltGetDriverControl(controls, i);
        if (fltDCtlIsVariable(control)) continue;
        fltDCtlRate(control, kxGetFrameRate());
        fltDCtlDuration(control, 1, fltDriverControl::noLimit);
        fltDCtlMode(control, fltDriverControl::running);
    }
}

void setPreCallback(kxNode* node, kxNodeTravFunc callback) {
    kxNodeTravFuncs(node, KxTraversalApplication, callback, nullptr);
}

int IntegrateDrivers(kxTraverser*, void* data) {
    const auto* controls = static_cast<kxuAutoList*>(data);
    for (int i = 0; i < kxuGetNum(controls); ++i)
        fltDCtlIntegrate(fltGetDriverControl(controls, i));
    return continueTraversal;
}

// The drivers start two traversals late, when the frame rate and the clock have settled.

int TravTrampoline1(kxTraverser* traverser, void* data) {
    if (kxGetFrameCount() == 2) return continueTraversal;
    setPreCallback(kxGetTravNode(traverser), IntegrateDrivers);
    AutomateDrivers(static_cast<kxuAutoList*>(data));
    return continueTraversal;
}

// At frame count 1 the root keeps this callback; at 2 it hands over to TravTrampoline1, which
// waits while the count is 2 and so starts the drivers at 3. For a file loaded at frame 100
// neither test holds anything back.
int TravTrampoline0(kxTraverser* traverser, void*) {
    if (kxGetFrameCount() != 1) setPreCallback(kxGetTravNode(traverser), TravTrampoline1);
    return continueTraversal;
}

void readGraph(const char* palette, kxNode* root, int revision) {
    ScopedNameIndex index;
    LNK_read(palette, root, op::behaviorPalette, revision);
}

void setUpDrivers(kxNode* root) {
    kxuAutoList* controls = NewDriverControls(root);
    if (!controls) return;
    if (!settings.registerDrivers) return setPreCallback(root, TravTrampoline0);

    // The controls are still stopped here, so this steps nothing until one is set running.
    setPreCallback(root, IntegrateDrivers);
    settings.registerDrivers(root, controls, settings.registerDriverData);
}

}  // namespace

void attachFilter(kxDCS* dcs, DOFFLOATcb* data, COMMENTcb* comment, double unitScale) {
    if (fltFilterDof* filter = fltNewFilterDof(dcs, data, comment, unitScale)) {
        fltNodeUserData(dcs, fltNewFilterDofHndl(filter));
    }
}

void attachFilter(kxSwitch* node, SWITCHcb* data, COMMENTcb* comment) {
    if (fltFilterSwh* filter = fltNewFilterSwh(node, data, comment)) {
        fltNodeUserData(node, fltNewFilterSwhHndl(filter));
    }
}

}  // namespace flt

void fltConvBehaviors(WvFile* file) {
    using namespace flt;
    char* palette = file->cursor;
    // Moved before the early return, so that a palette left unconverted is passed over too.
    file->cursor = wvSkipPast(palette, op::behaviorPalette);

    // A root has one graph: a later palette's drivers could never be reached.
    kxGroup* root = file->rootGroup;
    if (file->formatRevision < revision::v15_1 || fltGetRootNodeLinkGraph(root)) return;
    readGraph(palette, root, file->formatRevision);
    setUpDrivers(root);
}
