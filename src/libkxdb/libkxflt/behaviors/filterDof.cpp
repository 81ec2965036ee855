/*
 * Lets arcs move a transform along six axes. A field code is decoded to an axis, and that axis
 * must be prepared by FilterDofField before FilterDofData accepts values for it. Each accepted
 * value is scaled or clamped by its range, kept in the filter, and written to the node together
 * with the other five axes. The file's own data stays unchanged as the source of limits and
 * starting positions.
 */
#include "libkxflt/behaviors/filterDof.h"

#include <optional>

#include "libkxflt/common/callbackMemory.h"
#include "libkxflt/common/dofMatrix.h"

namespace flt {
namespace {

using namespace dofAxis;

/// First come four codes for each axis, then, after a gap, one more for each that reads as 0.
namespace dofField {
constexpr LinkFieldCode firstGrouped = 0x602;
// This order differs from both the Axis enum and singleAxes, so codes must go through decode and
// not be used as axis numbers.
constexpr Axis groupedAxes[] = {z, y, x, pitch, roll, yaw};
constexpr float FilterFieldRange::*group[] = {&FilterFieldRange::value, &FilterFieldRange::minimum,
                                              &FilterFieldRange::maximum,
                                              &FilterFieldRange::increment};
constexpr LinkFieldCode firstSingle = 0x626;
constexpr Axis singleAxes[] = {x, y, z, pitch, roll, yaw};
}  // namespace dofField

struct DofField {
    Axis axis;
    float FilterFieldRange::*reads;
};

// Code 0x607 has index 5 in the grouped block: 5 / 4 picks y and 5 % 4 picks the minimum. The
// grouped codes end at 0x619. Code 0x628 is the third single one, z, with a null member that reads
// as 0.
std::optional<DofField> decode(LinkFieldCode code) {
    using namespace dofField;
    constexpr int groupSize = std::size(group);
    if (code >= firstGrouped && code < firstGrouped + groupSize * axisCount) {
        const int index = code - firstGrouped;
        return DofField{groupedAxes[index / groupSize], group[index % groupSize]};
    }
    if (code >= firstSingle && code < firstSingle + axisCount) {
        return DofField{singleAxes[code - firstSingle], nullptr};
    }
    return std::nullopt;
}

/// Where a `DOFcb` keeps each axis.
struct AxisSource {
    bool rotates;
    int index;
    std::uint32_t limitFlag;
};

// Indexed by Axis, so the rows must keep the order of that enum. The second column is the position
// within the rotation or translation array, which is why yaw has 2 and pitch 0.
constexpr AxisSource sources[axisCount] = {
    {false, 0, 0x80000000},  // x
    {false, 1, 0x40000000},  // y
    {false, 2, 0x20000000},  // z
    {true, 2, 0x04000000},   // yaw
    {true, 0, 0x10000000},   // pitch
    {true, 1, 0x08000000},   // roll
};

DOFcb::Range& rangeIn(DOFcb& data, int axis) {
    return (sources[axis].rotates ? data.rotation : data.translation)[sources[axis].index];
}

// Only translations are scaled; rotations are taken as they come. With a minimum of -10, a maximum
// of 30 and an increment of 5, the span is 45. Filling in apply is what opens the axis to
// FilterDofData.
void SetFieldRange(fltFilterDof& filter, Axis axis) {
    const auto [rotates, index, limitFlag] = sources[axis];
    DOFcb& data = *filter.data;
    const bool limited = data.flags & limitFlag;
    const DOFcb::Range& range = rangeIn(data, axis);
    const float increment = (rotates ? data.rotationIncrement : data.translationIncrement)[index];
    filter.ranges[axis] = {
        .apply = rotates ? (limited ? ApplyFieldClamp : ApplyField)
                         : (limited ? ApplyFieldScaleClamp : ApplyFieldScale),
        .minimum = range.minimum,
        .maximum = range.maximum,
        .increment = increment,
        .span = increment + (range.maximum - range.minimum),
        .scale = static_cast<float>(filter.unitScale),
        .value = range.current,
    };
}

void FilterUpdateDCS(const fltFilterDof& filter) {
    if (!hasNode(filter)) return;
    // A copy, because SetFieldRange reads the starting positions from the original whenever a
    // field is prepared.
    DOFcb moved = *filter.data;
    for (int axis = 0; axis < axisCount; ++axis) rangeIn(moved, axis).current = filter.values[axis];
    SetDOF_DCS(static_cast<kxDCS*>(filter.node), &moved);
}

void FilterDofField(fltFilter* filter, LinkFieldCode code) {
    const auto field = decode(code);
    if (!field) return reportUnsupportedField(*filter, code);
    SetFieldRange(*static_cast<fltFilterDof*>(filter), field->axis);
}

void FilterDofData(fltFilter* head, LinkFieldCode code, const LnkData* value) {
    auto& filter = *static_cast<fltFilterDof*>(head);
    const auto field = decode(code);
    // Silent, unlike the other two entry points, which report a code they cannot decode.
    if (!field) return;
    FilterFieldRange& range = filter.ranges[field->axis];
    if (!range.apply) return;
    filter.values[field->axis] = range.apply(&range, LNK_GetDataFloat(value));
    FilterUpdateDCS(filter);
}

void GetFilterDofData(fltFilter* filter, LinkFieldCode code, LnkData* result) {
    const auto field = decode(code);
    if (!field) return reportUnsupportedField(*filter, code);
    const FilterFieldRange& range = static_cast<fltFilterDof*>(filter)->ranges[field->axis];
    LNK_SetDataFloat(result, field->reads ? range.*field->reads : 0);
}

}  // namespace
}  // namespace flt

fltFilterDof* fltNewFilterDof(kxDCS* dcs, DOFFLOATcb* data, COMMENTcb* comment, double unitScale) {
    using namespace flt;
    if (!data) return nullptr;
    const fltFilter head =
        filterHead(FilterDofField, FilterDofData, GetFilterDofData, dcs, comment);
    fltFilterDof filter{head, data, unitScale, {}, {}};
    // An update writes all six axes, so without these starting values moving one axis would send
    // the others to 0.
    for (int axis = 0; axis < axisCount; ++axis) filter.values[axis] = rangeIn(*data, axis).current;
    return toArena(filter);
}

void fltDelFilterDof(fltFilterDof* filter) {
    if (!filter) return;
    // Must precede deleteFilter, which frees the structure holding this pointer.
    kxDelete(filter->data);
    flt::deleteFilter(filter);
}
