#include "libkxflt/hier/faceRun.h"

#include <algorithm>

#include "kx/notify.h"
#include "kx/selectors.h"
#include "libkxflt/common/budget.h"
#include "libkxflt/common/opcodeNames.h"
#include "libkxflt/geom/geom.h"
#include "libkxflt/hier/bead.h"
#include "libkxflt/hier/subfaces.h"

namespace flt {
namespace {

/// Gives the faces gathered so far to `parent`. False if they make no node.
bool flushFaces(WvFile* file, kxGroup* parent) {
    kxNode* node = fltMakeGeometry(file);
    if (node) kxAddChild(parent, node);
    return node != nullptr;
}

class FaceRun {
public:
    FaceRun(WvFile* file, const ConvContext& context, int depth)
        : file_(file), context_(context), depth_(depth), adapter_(context.adapter) {}

    bool convert() {
        bool goesOn = true;
        while (goesOn && file_->cursor < file_->end) goesOn = step() && !isTooDeep(file_, depth());
        flushFaces(file_, context_.parent);
        if (tooDeepDecals_) {
            reportTooDeep(file_, tooDeepDecals_);
            return false;  // nesting beyond the limit fails the load, at the top of a file too
        }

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
            case op::pushSubface: return takeDecals();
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

    /// False when the subfaces nest too deeply to be followed.
    bool takeDecals() {
        char* resume = nextRecord(file_->cursor);
        // Subfaces without a base are left to be ordinary faces.
        if (layer_) {
            const bool baseIsHidden = !flushFaces(file_, layer_.get());
            Subfaces subfaces(file_, adapter_, baseIsHidden);
            for (int level = 1;; ++level) {
                kxNode* faces = subfaces.convert(level);
                if (faces) kxAddChild(layer_.get(), faces);
                if (isTooDeep(file_, depth() + subfaces.deepest())) {
                    // A referenced file stays as far as it got, and lists its geodes for draping.
                    attachLayer(layer_.release());
                    tooDeepDecals_ = depth() + subfaces.deepest();
                    return false;
                }
                if (!faces || expansion.exceeded()) break;
            }
            attachLayer(layer_.release());
            resume = std::max(resume, subfaces.end());
        }
        file_->cursor = resume;
        return true;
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
    int tooDeepDecals_ = 0;     ///< the depth of the subfaces that were too deep to follow
    char* adapter_;             ///< of the latest face
    kx::Owned<kxLayer> layer_;  ///< of a base face whose subfaces are still to come
};

}  // namespace

bool ConvPolys(WvFile* file, const ConvContext& context, int depth) {
    return FaceRun(file, context, depth).convert();
}

}  // namespace flt
