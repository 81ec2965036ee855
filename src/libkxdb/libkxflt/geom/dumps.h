// Debugging aids for applications: they describe graphics states in notices at the debug level.
#pragma once

#include "base/export.h"

class kxGeode;
class kxGeoState;
class kxList;

/// Takes null, as the geosets of a load with state tables have.
KX_API void wvDumpGState(const kxGeoState* gstate);
KX_API void wvDumpGeode(const kxGeode* geode);
KX_API void wvDumpGStateList(const kxList* gstates);
