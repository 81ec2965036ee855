#include "libkxflt/hier/faceRun.h"

#include <algorithm>
#include <limits>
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

/// The subfaces of a base face. One pass over them files them by level, so that the work of a decal
/// grows with its faces however many levels they make. Where a face ends other than where a pass
/// that skips it goes on, and a record between the two is one that passes heed, passes of
/// different levels read different records; then each level has a pass of its own, and pays for
/// it.
class Subfaces {
public:
    /// From the subface push at the cursor, which stays there, to the pop that closes it.
    Subfaces(WvFile* file, char* adapter, bool baseIsHidden)
        : file_(file), adapter_(adapter), baseIsHidden_(baseIsHidden) {
        end_ = pass(filing);
        if (isFiled_) {
            for (const int opcode : strangers_) reportStranger(opcode);
        } else {
            levels_.clear();
            end_ = file_->cursor;  // where the filing stopped, past the face, is no pass's end
        }
    }

    char* end() const { return end_; }
    int deepest() const { return deepest_; }

    /// What the faces of `level`, from 1, make; null for none.
    kxNode* convert(int level) {
        if (!isFiled_) {
            end_ = std::max(end_, pass(level));
        } else if (level <= deepest_) {
            for (Subface& face : levels_[level - 1]) {
                fltAddGeometry(file_, face.record, &face.info, face.isHidden);
            }
        }
        return fltMakeGeometry(file_);
    }

private:
    struct Subface {
        char* record;
        LookAheadInfo info;
        bool isHidden;
    };

    static constexpr int filing = 0;  ///< the level of the pass that files the faces
    static constexpr int freePasses = 2;
    static constexpr int costOfNotice = 16;
    static constexpr int bytesPerCost = 64;
    static constexpr int aboveAll = std::numeric_limits<int>::max();

    char* pass(int level) {
        level_ = level;
        adapters_ = {adapter_};
        hiddenBelow_ = 0;
        std::uint64_t cost = 0;
        char* head = file_->cursor;
        for (; !Record(head).isEnd() && !closesBase(head) && !filingFailed(); ++cost) {
            head = step(head);
        }

        // A pass of its own for each level goes over all the records again, and repeats its
        // notices about them.
        if (level_ > freePasses) {
            cost += (head - file_->cursor) / bytesPerCost + costOfNotice * strangersMet_;
            static_cast<void>(expansion.charge(cost));
        }
        strangersMet_ = 0;
        return head;
    }

    int depth() const { return static_cast<int>(adapters_.size()) - 1; }
    bool filingFailed() const { return level_ == filing && !isFiled_; }

    bool closesBase(const char* head) const {
        return Record(head).opcode() == op::popSubface && depth() == 1;
    }

    /// The record behind one that a pass goes over without heed; null for any other.
    static char* passOver(char* head) {
        switch (const int opcode = Record(head).opcode()) {
            case op::pushExtension:
            case op::pushAttribute: return skipBlock(head);
            case op::push:
            case op::pop:
            case op::comment:
            case op::longId:
            case op::matrix:
            case op::vector:
            case op::replicate: return nextRecord(head);
            default: return op::isTransformStep(opcode) ? nextRecord(head) : nullptr;
        }
    }

    /// Whether passes that go on from these two records come together before either heeds one.
    static bool meet(char* one, char* other) {
        char* head = std::min(one, other);
        while (head && head < std::max(one, other)) head = passOver(head);
        return head == std::max(one, other);
    }

    char* step(char* head) {
        if (char* next = passOver(head)) return next;
        switch (const int opcode = Record(head).opcode()) {
            case op::face:
            case op::lightPoint: return takeFace(head);
            case op::pushSubface:
                adapters_.push_back(adapters_.back());
                deepest_ = std::max(deepest_, depth());
                if (level_ == filing && depth() > std::ssize(levels_)) levels_.emplace_back();
                break;
            case op::popSubface:
                adapters_.pop_back();
                hiddenBelow_ = std::min(hiddenBelow_, depth());
                break;
            default:
                ++strangersMet_;
                if (level_ == filing) {
                    strangers_.push_back(opcode);  // for when the filing is done
                } else {
                    reportStranger(opcode);
                }
        }
        return nextRecord(head);
    }

    char* takeFace(char* head) {
        LookAheadInfo info;
        const int found = LookAhead(nextRecord(head), file_->end, &info);
        if (!found) return nextRecord(head);

        if (isHiddenFace(Record(head), file_->formatRevision)) hiddenBelow_ = aboveAll;
        if (isHandedDown(info.adapter)) adapters_.back() = info.adapter;
        info.adapter = adapters_.back();
        const bool isHidden = baseIsHidden_ || hiddenBelow_ > depth();

        char* skipped = found & ahead::pushSubface ? wvSkipAhead(head, op::pushSubface)
                                                   : nextRecord(wvSkipAhead(head, op::pop));
        if (level_ == filing) {
            if (!meet(faceEnd(*file_, head), skipped)) isFiled_ = false;
            levels_[depth() - 1].push_back({head, info, isHidden});
        } else if (depth() == level_) {
            return fltAddGeometry(file_, head, &info, isHidden);
        }
        return skipped;
    }

    static void reportStranger(int opcode) {
        kxNotify(KxNotifyNotice, KxNotifyCheck, "  convDecals() unexpected record %d \"%s\" found.",
                 opcode, opcodeName(opcode));
    }

    WvFile* file_;
    char* adapter_;
    bool baseIsHidden_;
    char* end_;
    int deepest_ = 0;
    bool isFiled_ = true;
    std::vector<std::vector<Subface>> levels_;
    std::vector<int> strangers_;  ///< the opcodes of unexpected records, met while filing

    // Of the pass in progress.
    int level_ = filing;
    std::vector<char*> adapters_;  ///< the one in force for the base, and at each open level
    int strangersMet_ = 0;

    /// Since the latest hidden face, the lowest level that the subfaces have fallen back to; 0
    /// before any. A face on a level below it lies on that hidden face, or follows it on its
    /// level before any subfaces do, and is hidden too.
    int hiddenBelow_ = 0;
};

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
