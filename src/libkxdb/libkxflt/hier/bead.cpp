#include "libkxflt/hier/bead.h"

#include "kx/notify.h"
#include "libkxflt/hier/instances.h"

namespace flt {
namespace {

constexpr TextField longIdText{4};

}  // namespace

Bead::Bead(WvFile* file, const ConvContext& context, ConvContext& child, int depth)
    : file(file),
      record(file->cursor),
      context(context),
      depth(depth),
      child_(child),
      ahead_(LookAhead(nextRecord(file->cursor), file->end, &ancillary_)) {
    // A bead beside a definition is outside it, and so is all that comes later.
    endDefinition(file, depth);
}

kxSCS* Bead::NewSCS() const {
    if (!ancillary_.matrix) return nullptr;
    return kxNewSCS(scaledMatrix(ancillary_.matrix, file->unitMultiplier));
}

kxGroup* Bead::newHolder() const {
    kxSCS* transform = NewSCS();
    return transform ? transform : kxNewGroup();
}

void Bead::AddChild(kxNode* node) const {
    if (!takeAsDefinitionRoot(file, node, depth)) kxAddChild(context.parent, node);
}

kxSCS* Bead::addTransformed(kxNode* node) const {
    kxSCS* transform = NewSCS();
    if (transform) kxAddChild(transform, node);
    AddChild(transform ? transform : node);
    return transform;
}

void Bead::name(kxNode* node) const {
    NodeName(node, record, ancillary_.longId);
}

void Bead::nestUnder(kxGroup* parent) const {
    if (!opensLevel()) return;
    child_.parent = parent;
    if (isHandedDown(ancillary_.adapter)) child_.adapter = ancillary_.adapter;
}

void Bead::nestInPlace() const {
    child_ = context;
    nestUnder(context.parent);
}

void NodeName(kxNode* node, Record record, const char* longId) {
    const bool useLongId = settings.doUseLongIDs && longId;
    kxNodeName(node, useLongId ? Record(longId).text(longIdText) : record.text(bead::id));
}

bool isHandedDown(const char* adapter) {
    return adapter && Record(adapter).get(adapter::handedDown) == 1;
}

int requestedGrouping() {
    return settings.registerNodeData ? *static_cast<const int*>(settings.registerNodeData) : 0;
}

void discard(kxNode* node, const char* pass) {
    if (kxDelete(node)) return;
    kxNotify(KxNotifyWarning, KxNotifyCheck, "  %s() unsuccessful kxDelete(%s).", pass,
             kxGetNodeName(node));
}

}  // namespace flt
