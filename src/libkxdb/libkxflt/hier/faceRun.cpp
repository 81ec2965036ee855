#include "libkxflt/hier/faceRun.h"

#include <algorithm>
#include <vector>

#include "kx/notify.h"
#include "kx/selectors.h"
#include "libkxflt/common/budget.h"
#include "libkxflt/common/opcodeNames.h"
#include "libkxflt/geom/faceRecords.h"
#include "libkxflt/geom/geom.h"
#include "libkxflt/hier/bead.h"

namespace flt {
namespace {

/// Gives the faces gathered so far to `parent`. False if they make no node.
bool flushFaces(WvFile* file, kxGroup* parent) {
    kxNode* node = fltMakeGeometry(file);
    if (node) kxAddChild(parent, node);
    return node != nullptr;
}

/// One pass over all the subfaces of a base face, which gathers those of one level.
class DecalPass {
public:
    DecalPass(WvFile* file, char* adapter, int level, bool baseIsHidden)
        : file_(file), adapters_{adapter}, level_(level), baseIsHidden_(baseIsHidden) {}

    /// From the subface push at the cursor, which stays there, to the pop that closes it.
    char* convDecals() {
        char* head = file_->cursor;
        for (; !Record(head).isEnd() && !closesBase(head); ++cost_) head = step(head);

        // Every level goes over all the records again, and repeats its notices about them.
        cost_ += (head - file_->cursor) / bytesPerCost;
        if (level_ > freePasses) static_cast<void>(expansion.charge(cost_));
        return head;
    }

    int deepest() const { return deepest_; }

private:
    static constexpr int freePasses = 2;
    static constexpr int costOfNotice = 16;
    static constexpr int bytesPerCost = 64;

    int depth() const { return static_cast<int>(adapters_.size()) - 1; }

    bool closesBase(const char* head) const {
        return Record(head).opcode() == op::popSubface && depth() == 1;
    }

    char* step(char* head) {
        switch (const int opcode = Record(head).opcode()) {
            case op::face:
            case op::lightPoint: return takeFace(head);
            case op::pushExtension:
            case op::pushAttribute: return skipBlock(head);
            case op::pushSubface:
                adapters_.push_back(adapters_.back());
                deepest_ = std::max(deepest_, depth());
                break;
            case op::popSubface:
                adapters_.pop_back();
                if (depth() <= level_) metHidden_ = false;
                break;
            case op::push:
            case op::pop:
            case op::comment:
            case op::longId:
            case op::matrix:
            case op::vector:
            case op::replicate: break;
            default:
                if (op::isTransformStep(opcode)) break;
                cost_ += costOfNotice;
                kxNotify(KxNotifyNotice, KxNotifyCheck,
                         "  convDecals() unexpected record %d \"%s\" found.", opcode,
                         opcodeName(opcode));
        }
        return nextRecord(head);
    }

    char* takeFace(char* head) {
        LookAheadInfo info;
        const int found = LookAhead(nextRecord(head), file_->end, &info);
        if (!found) return nextRecord(head);

        if (isHiddenFace(Record(head), file_->formatRevision)) metHidden_ = true;
        if (isHandedDown(info.adapter)) adapters_.back() = info.adapter;
        info.adapter = adapters_.back();

        if (depth() == level_)
            return fltAddGeometry(file_, head, &info, baseIsHidden_ || metHidden_);
        if (found & ahead::pushSubface) return wvSkipAhead(head, op::pushSubface);
        return nextRecord(wvSkipAhead(head, op::pop));
    }

    WvFile* file_;
    std::vector<char*> adapters_;  ///< the one in force for the base, and at each open level
    int level_;
    int deepest_ = 0;
    std::uint64_t cost_ = 0;
    bool baseIsHidden_;
    bool metHidden_ = false;
};

class FaceRun {
public:
    FaceRun(WvFile* file, const ConvContext& context, int depth)
        : file_(file), context_(context), depth_(depth), adapter_(context.adapter) {}

    bool convert() {
        bool goesOn = true;
        while (goesOn && file_->cursor < file_->end) goesOn = step() && !isTooDeep(file_, depth());
        flushFaces(file_, context_.parent);

        // Left to the caller, the pops of these pushes would close the caller's own levels.
        for (; openPushes_ > 0; --openPushes_) {
            if (!convTree(file_, context_, depth())) return false;
        }
        return true;
    }

private:
    int depth() const { return depth_ + openPushes_; }

    /// False when the run ends.
    bool step() {
        char*& cursor = file_->cursor;
        switch (const int opcode = Record(cursor).opcode()) {
            case op::face:
            case op::lightPoint: takeFace(); return true;
            case op::pushSubface: takeDecals(); return true;
            case op::pop: return takePop();
            case op::pushExtension:
            case op::pushAttribute: cursor = skipBlock(cursor); return true;
            case op::push:
                report(nullptr, callback::push);
                ++openPushes_;
                break;
            case op::popSubface:
            case op::vector: break;
            default:
                if (op::isAncillary(opcode)) break;
                kxNotify(KxNotifyDebug, KxNotifyPrint,
                         "  ConvPolys(%s) unexpected record %d \"%s\" found.",
                         kxGetNodeName(context_.parent), opcode, opcodeName(opcode));
                return false;
        }
        cursor = nextRecord(cursor);
        return true;
    }

    bool takePop() {
        // A pop that closes the caller's level is the caller's to report.
        if (openPushes_ == 0) return false;
        report(nullptr, callback::pop);
        file_->cursor = nextRecord(file_->cursor);
        return --openPushes_ > 0;
    }

    void takeFace() {
        char* face = file_->cursor;
        file_->cursor = nextRecord(face);
        LookAheadInfo info;
        const int found = LookAhead(file_->cursor, file_->end, &info);
        if (!found) return;

        if (found & ahead::pushSubface) {
            layer_.reset(kxNewLayer());
            kxLayerMode(layer_.get(), settings.doLayerMode);
            NodeName(layer_.get(), Record(face), info.longId);
            flushFaces(file_, context_.parent);
        }
        if (!isHandedDown(info.adapter)) info.adapter = context_.adapter;
        adapter_ = info.adapter;
        file_->cursor = fltAddGeometry(file_, face, &info, false);
        // Pushes of the face that it leaves open are closed by pops that are reported, so they
        // are reported too.
        for (int push = 0; push < info.openPushes; ++push) report(nullptr, callback::push);
        openPushes_ += info.openPushes;
    }

    void takeDecals() {
        char* resume = nextRecord(file_->cursor);
        // Subfaces without a base are left to be ordinary faces.
        if (layer_) {
            const bool baseIsHidden = !flushFaces(file_, layer_.get());
            for (int level = 1;; ++level) {
                DecalPass pass(file_, adapter_, level, baseIsHidden);
                resume = std::max(resume, pass.convDecals());
                const bool madeLevel = flushFaces(file_, layer_.get());
                if (isTooDeep(file_, depth() + pass.deepest())) {
                    openPushes_ += pass.deepest();  // which ends the run, and fails the walk
                    // A referenced file stays as far as it got, and lists its geodes for draping.
                    return attachLayer(layer_.release());
                }
                if (!madeLevel || expansion.exceeded()) break;
            }
            attachLayer(layer_.release());
        }
        file_->cursor = resume;
    }

    void attachLayer(kxLayer* layer) {
        if (kxGetNumChildren(layer) > 1) {
            kxAddChild(context_.parent, layer);
            return;
        }
        if (kxNode* only = kxGetChild(layer, 0)) kxAddChild(context_.parent, only);
        discard(layer, "ConvPolys");
    }

    WvFile* file_;
    const ConvContext& context_;
    int depth_;
    int openPushes_ = 0;
    char* adapter_;             ///< of the latest face
    kx::Owned<kxLayer> layer_;  ///< of a base face whose subfaces are still to come
};

}  // namespace

bool ConvPolys(WvFile* file, const ConvContext& context, int depth) {
    return FaceRun(file, context, depth).convert();
}

}  // namespace flt
