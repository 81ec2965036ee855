// A filter binds the fields that arcs read and write to the scene node made for a bead. This is the
// head that both kinds share, and all that the link engine sees of them.
#pragma once

#include <cstdint>

#include "kx/node.h"
#include "libfltbhv/lnkData.h"
#include "libfltbhv/lnkModel.h"
#include "libkxflt/common/callbackRecords.h"

struct fltFilter {
    /// Prepares a field; until then a value put there is ignored.
    void (*initField)(fltFilter* filter, LinkFieldCode field);
    void (*put)(fltFilter* filter, LinkFieldCode field, const LnkData* value);
    void (*get)(fltFilter* filter, LinkFieldCode field, LnkData* result);
    /// Adds a bead; null takes them all off.
    void (*link)(fltFilter* filter, LnkBeadNode* bead);

    LnkBeadList beads;
    COMMENTcb* comment;  ///< owned; may be null

    /// Clones of the node share the filter and may outlive the node, so this is safe to follow only
    /// while `flt::hasNode` holds.
    kxNode* node;
    std::uint32_t nodeSerial;
};

/// What a field accepts, and the last value that it took.
struct FilterFieldRange {
    /// Stores and returns what a value becomes. Null until the field has been prepared.
    float (*apply)(FilterFieldRange* range, float value);
    float minimum;
    float maximum;
    float increment;
    float span;
    float scale;
    float value;
};

/// The filter of a dynamic transform or a switch, or null. The node may have been freed.
KX_API fltFilter* GetNodeFilter(const kxNode* node);

namespace flt {

float ApplyField(FilterFieldRange* range, float value);
float ApplyFieldClamp(FilterFieldRange* range, float value);
float ApplyFieldScale(FilterFieldRange* range, float value);
float ApplyFieldScaleClamp(FilterFieldRange* range, float value);

/// The head of a new filter, with the `link` slot that all share.
fltFilter filterHead(decltype(fltFilter::initField) initField, decltype(fltFilter::put) put,
                     decltype(fltFilter::get) get, kxNode* node, COMMENTcb* comment);

/// Whether the node for which the filter was made is still there.
bool hasNode(const fltFilter& filter);

void reportUnsupportedField(const fltFilter& filter, LinkFieldCode field);

/// Marks the filter's beads deleted, and frees its comment and itself.
void deleteFilter(fltFilter* filter);

}  // namespace flt
