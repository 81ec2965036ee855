// The converters of the beads. Each makes its nodes, attaches and reports them, and says where the
// bead's children go. Unless a comment says otherwise they leave the cursor on the bead.
#pragma once

#include "libkxflt/hier/bead.h"

class kxSwitch;

namespace flt {

/// Makes no node, but sets the file's units and revision.
void ConvertHeader(const Bead& bead);

void ConvertGroup(const Bead& bead);
void ConvertLOD(const Bead& bead);
void ConvertLODFLOAT(const Bead& bead);
void ConvertDOF(const Bead& bead);
void ConvertDOFFLOAT(const Bead& bead);
void ConvertText(const Bead& bead);
void ConvertSound(const Bead& bead);
void ConvertRoad(const Bead& bead);
void ConvertClipPlane(const Bead& bead);
void ConvertLiteSrc(const Bead& bead);

/// Returns the switch, whose children the walk regroups once it has them all.
kxSwitch* ConvertSwitch(const Bead& bead);

/// Leaves the cursor behind the terrain's records, even if they give no node.
void ConvertCAT(const Bead& bead);

/// These convert the bead's children too, and leave the cursor behind them. False means that the
/// file is broken.
bool ConvertObject(const Bead& bead);
bool ConvertRoadPath(const Bead& bead);

}  // namespace flt
