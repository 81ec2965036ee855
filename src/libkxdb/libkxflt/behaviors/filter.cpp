/*
 * Holds what the two kinds of filter share: finding one from a node, linking beads, turning
 * incoming values into accepted ones, and clean-up. A kind builds its head with filterHead and
 * picks one of the ApplyField functions for each range. Before a filter's node is touched, hasNode
 * must confirm it is still the same one.
 */
#include "libkxflt/behaviors/filter.h"

#include "kx/notify.h"
#include "kx/selectors.h"
#include "kx/transforms.h"
#include "libfltbhv/lnkEdit.h"
#include "libkxflt/behaviors/handles.h"
#include "libkxflt/common/userData.h"

fltFilter* GetNodeFilter(const kxNode* node) {
    if (kxIsOfType(node, kxGetDCSClassType())) {
        const auto* handle = flt::findHandle<fltFilterDofHandle>(node);
        return handle ? fltGetFDofHndlFilter(handle) : nullptr;
    }
    if (kxIsOfType(node, kxGetSwitchClassType())) {
        const auto* handle = flt::findHandle<fltFilterSwhHandle>(node);
        return handle ? fltGetFSwhHndlFilter(handle) : nullptr;
    }
    return nullptr;
}

namespace flt {
namespace {

// The loop ends only because detachBead takes the first bead off the list each time.
void linkFilter(fltFilter* filter, LnkBeadNode* bead) {
    if (bead) return lnk::addBead(filter->beads, *bead);
    while (filter->beads.first) lnk::detachBead(*filter->beads.first);
}

}  // namespace

float ApplyField(FilterFieldRange* range, float value) {
    return range->value = value;
}

float ApplyFieldClamp(FilterFieldRange* range, float value) {
    // Not std::clamp: a file may put the minimum above the maximum.
    if (value < range->minimum) value = range->minimum;
    // Tested last, so the maximum wins: with a minimum of 5 and a maximum of 2, a value of 3 is
    // raised to 5 and then lowered to 2.
    if (value > range->maximum) value = range->maximum;
    return ApplyField(range, value);
}

float ApplyFieldScale(FilterFieldRange* range, float value) {
    return ApplyField(range, range->scale * value);
}

// Scales before clamping, so the limits apply to the scaled value: 30 at scale 0.5 becomes 15, and
// a maximum of 10 then cuts it to 10.
float ApplyFieldScaleClamp(FilterFieldRange* range, float value) {
    return ApplyFieldClamp(range, range->scale * value);
}

fltFilter filterHead(decltype(fltFilter::initField) initField, decltype(fltFilter::put) put,
                     decltype(fltFilter::get) get, kxNode* node, COMMENTcb* comment) {
    return {initField, put, get, linkFilter, {}, comment, node, node ? node->getSerial() : 0};
}

bool hasNode(const fltFilter& filter) {
    // The toolkit knows whether a node lies there, but it may be a later one, or even a clone.
    return kxIsOfType(filter.node, kxGetNodeClassType()) &&
           filter.node->getSerial() == filter.nodeSerial;
}

void reportUnsupportedField(const fltFilter& filter, LinkFieldCode field) {
    kxNotify(KxNotifyWarning, KxNotifyCheck, "\tunsupported field %s:%x",
             hasNode(filter) ? kxGetNodeName(filter.node) : "", field);
}

// Frees the shared part only. The caller must free what its own kind owns beforehand, since the
// filter is gone afterwards.
void deleteFilter(fltFilter* filter) {
    while (filter->beads.first) LNK_MarkDeleted(filter->beads.first);
    if (filter->comment) kxDelete(filter->comment->text);
    kxDelete(filter->comment);
    kxDelete(filter);
}

}  // namespace flt
