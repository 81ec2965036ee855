/*
 * Lets arcs choose a switch's value through a single field code. A value put there is clamped
 * between 0 and the mask count, stored in the filter and passed on to the node if that still
 * exists.
 */
#include "libkxflt/behaviors/filterSwitch.h"

#include "libkxflt/common/callbackMemory.h"

namespace flt {
namespace {

constexpr LinkFieldCode valueField = 0x802;

void FilterUpdateSwitch(const fltFilterSwh& filter) {
    if (hasNode(filter)) kxSwitchVal(static_cast<kxSwitch*>(filter.node), filter.value);
}

// Can run again at any time: it restores the limits and sets the range's value back to the mask
// that the file made current.
void FilterSwhField(fltFilter* head, LinkFieldCode field) {
    if (field != valueField) return reportUnsupportedField(*head, field);
    auto& filter = *static_cast<fltFilterSwh*>(head);
    filter.range.apply = ApplyFieldClamp;
    filter.range.minimum = 0;
    // One past the last mask: the children that no mask selects begin there.
    filter.range.maximum = static_cast<float>(filter.data->maskCount);
    filter.range.value = static_cast<float>(filter.data->currentMask);
}

void FilterSwhData(fltFilter* head, LinkFieldCode field, const LnkData* value) {
    if (field != valueField) return;
    auto& filter = *static_cast<fltFilterSwh*>(head);
    // Unlike an axis of a degree of freedom, the value needs no arc to have prepared it.
    if (!filter.range.apply) FilterSwhField(head, valueField);
    // With three masks, 7 becomes 3 and -1 becomes 0. The range keeps the same result, so a later
    // read returns the clamped value and not the one sent.
    filter.value = filter.range.apply(&filter.range, LNK_GetDataFloat(value));
    FilterUpdateSwitch(filter);
}

void GetFilterSwhData(fltFilter* filter, LinkFieldCode field, LnkData* result) {
    if (field != valueField) return reportUnsupportedField(*filter, field);
    LNK_SetDataFloat(result, static_cast<fltFilterSwh*>(filter)->range.value);
}

}  // namespace
}  // namespace flt

fltFilterSwh* fltNewFilterSwh(kxSwitch* node, SWITCHcb* data, COMMENTcb* comment) {
    using namespace flt;
    if (!data) return nullptr;
    const fltFilter head =
        filterHead(FilterSwhField, FilterSwhData, GetFilterSwhData, node, comment);
    // The range starts zeroed, and its null apply is how FilterSwhData knows that the limits have
    // yet to be filled in.
    return toArena(fltFilterSwh{head, data, static_cast<float>(data->currentMask), {}});
}

void fltDelFilterSwh(fltFilterSwh* filter) {
    if (!filter) return;
    kxDelete(filter->data);
    flt::deleteFilter(filter);
}
