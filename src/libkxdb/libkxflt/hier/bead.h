// The steps that the converters of all beads share.
#pragma once

#include "kx/transforms.h"
#include "libkxflt/common/scan.h"
#include "libkxflt/common/settings.h"
#include "libkxflt/common/wvFile.h"
#include "libkxflt/hier/callbackData.h"
#include "libkxflt/hier/walk.h"

namespace flt {

/// A record that becomes a node, with its ancillary records and its place in the walk.
class Bead {
public:
    /// For the record at the file's cursor. `child` is the context that the next push will use.
    Bead(WvFile* file, const ConvContext& context, ConvContext& child, int depth);

    WvFile* const file;
    const Record record;
    const ConvContext& context;
    const int depth;

    const ConvContext& child() const { return child_; }
    const LookAheadInfo& ancillary() const { return ancillary_; }

    /// Whether anything may be nested in the bead.
    bool opensLevel() const { return ahead_ != 0; }

    /// A new transform of the bead's matrix; null if it has none.
    kxSCS* NewSCS() const;

    /// That transform, or else a new group.
    kxGroup* newHolder() const;

    /// Gives the node to the level's parent, or to the instance definition that waits for a root.
    void AddChild(kxNode* node) const;

    /// The same, with the bead's transform in between if it has one. Returns that transform.
    kxSCS* addTransformed(kxNode* node) const;

    void name(kxNode* node) const;

    /// Tells the node callback. `newData` is called only if there is one.
    template <class NewData>
    void report(kxNode* node, callback::Opcode opcode, NewData newData) const {
        if (!settings.registerNode) return;
        void* data = newData();
        settings.registerNode(node, opcode, data, NewCOMMENTcb(ancillary_.comment),
                              settings.registerNodeData);
    }

    /// Has what is nested in the bead go to `parent`.
    void nestUnder(kxGroup* parent) const;

    /// For a bead that makes no node: has what is nested in it go where the bead would have gone.
    void nestInPlace() const;

private:
    ConvContext& child_;
    LookAheadInfo ancillary_;
    int ahead_;
};

/// Names a node after a bead or face, or after its long ID if it has one and the settings allow.
void NodeName(kxNode* node, Record record, const char* longId);

/// Whether this is an adapter record that holds for the faces below its bead. Takes null.
bool isHandedDown(const char* adapter);

/// Tells the node callback, if there is one, of something that has no comment.
inline void report(kxNode* node, callback::Opcode opcode, void* data = nullptr) {
    if (settings.registerNode) {
        settings.registerNode(node, opcode, data, nullptr, settings.registerNodeData);
    }
}

/// The first int of the node callback's data, or 0: see `grouping`.
int requestedGrouping();

/// Deletes a node that nothing should hold any more, and warns in the name of `pass` if it stays.
void discard(kxNode* node, const char* pass);

}  // namespace flt
