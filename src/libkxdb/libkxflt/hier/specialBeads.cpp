// The beads that move, switch, clip, light, sound or label a scene.
#include <string>

#include "kx/lightSource.h"
#include "kx/list.h"
#include "kx/notify.h"
#include "kx/selectors.h"
#include "libkxflt/behaviors/behaviors.h"
#include "libkxflt/common/dofMatrix.h"
#include "libkxflt/hier/beads.h"
#include "libkxflt/hier/clipPlane.h"
#include "libkxflt/hier/statistics.h"
#include "libkxflt/palettes/lSource.h"
#include "libkxflt/terrain/cat.h"

namespace flt {
namespace {

// Only borrows `data`, so the caller still owns it afterwards. With null data the DCS keeps the
// state that kxNewDCS gave it, but is still counted and named.
kxDCS* newDof(const Bead& bead, const DOFcb* data) {
    ++counts.FDOFCount;
    kxDCS* dcs = kxNewDCS();
    if (data) SetDOF_DCS(dcs, data);
    bead.name(dcs);
    return dcs;
}

}  // namespace

void ConvertDOF(const Bead& bead) {
    kx::Owned<DOFcb> data(NewDOFcb(bead.record));
    kxDCS* dcs = newDof(bead, data.get());
    // Ownership leaves `data` only if this lambda is run; until then the Owned keeps it. The DCS
    // has taken its values from it by now, in newDof.
    bead.report(dcs, callback::dof, [&] { return data.release(); });
    bead.AddChild(dcs);
    bead.nestUnder(dcs);
}

void ConvertDOFFLOAT(const Bead& bead) {
    kx::Owned<DOFFLOATcb> data(NewDOFFLOATcb(bead.record));
    kxDCS* dcs = newDof(bead, data.get());
    if (settings.doBehaviors) {
        // The filter takes over the record that set up the DCS, which leaves `data` null from here
        // on.
        attachFilter(dcs, data.release(), NewCOMMENTcb(bead.ancillary().comment),
                     bead.file->unitMultiplier);
    }
    // Reads the bead's record afresh, because `data` may have been given away above.
    bead.report(dcs, callback::dof, [&] { return NewDOFFLOATcb(bead.record); });
    bead.AddChild(dcs);
    bead.nestUnder(dcs);
}

kxSwitch* ConvertSwitch(const Bead& bead) {
    ++counts.FSwitchCount;
    kxSwitch* node = kxNewSwitch();
    kxGroup* holder = bead.newHolder();
    // The holder goes into the tree and the switch below it, while nested beads go under the
    // switch. What is added to the holder itself is therefore not among the children that the
    // switch selects from.
    kxAddChild(holder, node);
    bead.name(node);
    if (settings.doBehaviors) {
        attachFilter(node, NewSWITCHcb(bead.record, holder),
                     NewCOMMENTcb(bead.ancillary().comment));
    }
    bead.report(node, callback::switchBead, [&] { return NewSWITCHcb(bead.record, holder); });
    bead.AddChild(holder);
    bead.nestUnder(node);
    return node;
}

void ConvertText(const Bead& bead) {
    kxDCS* dcs = kxNewDCS();
    bead.name(dcs);
    bead.report(dcs, callback::text, [&] { return NewTEXTcb(bead.record); });
    bead.AddChild(dcs);
    bead.nestUnder(dcs);
}

void ConvertSound(const Bead& bead) {
    kxGroup* node = bead.newHolder();
    bead.name(node);
    bead.report(node, callback::sound, [&] { return NewSOUNDcb(bead.record); });
    bead.AddChild(node);
    bead.nestUnder(node);
}

void ConvertClipPlane(const Bead& bead) {
    // Made from the state of the file, not from the bead's own record, as is the callback data
    // below.
    kxDCS* dcs = fltConvClipPlane(bead.file);
    bead.addTransformed(dcs);
    bead.name(dcs);
    bead.report(dcs, callback::clipRegion, [&] { return NewCLIPPLANEcb(bead.file); });
    bead.nestUnder(dcs);
}

void ConvertLiteSrc(const Bead& bead) {
    ++counts.FLSourceCount;
    const char* record = bead.record.data();
    // The bead has been counted by now, so the OpenFlight count of light sources includes those
    // that make no light node.
    if (!isExportedLight(record)) return bead.nestInPlace();

    kxLightSource* light = wvMakeLSource(bead.file, record);
    kxGroup* holder = bead.newHolder();
    bead.name(light);
    kxAddChild(holder, light);
    bead.AddChild(holder);
    bead.report(light, callback::lightSource, [&] { return wvSetLIGHTSRCcb(record, holder); });
    // Nested beads become siblings of the light under the holder, not its children.
    bead.nestUnder(holder);
    // The temporary string gives %s a terminated text, and lives until the call returns.
    kxNotify(KxNotifyInfo, KxNotifyResource, "  exporting light %s to real-time",
             std::string(bead.record.text(bead::id)).c_str());
}

void ConvertCAT(const Bead& bead) {
    kxASD* asd = fltConvCAT(bead.file);
    // Leaves before the count, so FCATCount holds only the CATs that gave an ASD.
    if (!asd) return;
    ++counts.FCATCount;
    kxAdd(bead.file->asds, asd);
    bead.addTransformed(asd);
    bead.name(asd);
}

}  // namespace flt
