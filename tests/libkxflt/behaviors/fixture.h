// What the tests of behaviours share.
#pragma once

#include <gmock/gmock.h>

#include "libkxflt/behaviors/driverControl.h"
#include "libkxflt/behaviors/handles.h"
#include "libkxflt/fltLoading.h"
#include "support/behaviorPalette.h"

/// Loads files with behaviours on.
class BehaviorTest : public testing::Test {
protected:
    ~BehaviorTest() override { kxFrameRate(60); }

    /// The degrees of freedom "arm" and "leg", and the switch "lamp" of three masks, side by side.
    static support::FltFile model(int revision = 1540) {
        support::FltFile file(revision);
        file.push().dof("arm").push().triangleObject().pop().dof("leg");
        file.switchBead("lamp", {1, 2, 3}).push().triangleObject().triangleObject().pop();
        return file.pop();
    }

    /// Moves the bead along x by 1 at each step.
    void slide(const char* bead) {
        const auto driver = palette.internalDriver(0, 1000, 1);
        palette.arc(driver, palette.bead(bead), support::linkField::x);
    }

    /// Loads the file with `palette` behind it.
    support::Scene load(const support::FltFile& file = model()) {
        database.add("model.flt", file.bytes() + palette.records());
        return database.load("model.flt");
    }

    static kxuAutoList* controlsOf(const kxNode* root) {
        return static_cast<kxuAutoList*>(kxGetNodeTravData(root, KxTraversalApplication));
    }

    static float xOf(const kxDCS* dcs) { return dcs->getMat()[3][0]; }

    /// Runs the frames before the drivers' first step. The process's first frame does not count.
    static void warmUp(support::Viewer& viewer) {
        viewer.runFrames(kxGetFrameCount() == 0 ? 3 : 2);
    }

    support::ScopedMode behaviors{flt::mode::behaviors, 1};
    support::Database database;
    support::BehaviorPalette palette;
};
