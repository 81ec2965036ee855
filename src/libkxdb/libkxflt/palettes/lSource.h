// Light sources: a bead gives the place and direction, the palette the colours and the kind.
#pragma once

#include "base/export.h"
#include "libkxflt/common/callbackRecords.h"

class kxLightSource;
class kxNode;
struct WvFile;

/// The light of a light-source record. One whose palette entry is missing gets a notice and the
/// toolkit's defaults.
KX_API kxLightSource* wvMakeLSource(WvFile* file, const char* record);

/// A new callback record, which names `holder` if that is a static transform.
KX_API LIGHTSRCcb* wvSetLIGHTSRCcb(const char* record, kxNode* holder);

namespace flt {

/// Whether the light is meant for real time, and not only for the modeller's view.
bool isExportedLight(const char* record);

}  // namespace flt
