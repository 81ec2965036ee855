/*
 * Turns the flat run of records into a scene by recursion: a push starts a new level through
 * convTree, and a pop ends it. All levels of a file move the same cursor, so an outer level goes
 * on where the nested one stopped. Beads leave in child_ the context that the next push hands
 * down, while palettes are noted in the file for later lookups. A failure in a nested level ends
 * every level around it.
 */
#include "libkxflt/hier/walk.h"

#include <algorithm>

#include "kx/list.h"
#include "kx/notify.h"
#include "kx/selectors.h"
#include "libkxflt/behaviors/behaviors.h"
#include "libkxflt/common/budget.h"
#include "libkxflt/common/image.h"
#include "libkxflt/common/opcodeNames.h"
#include "libkxflt/hier/beads.h"
#include "libkxflt/hier/combineLODs.h"
#include "libkxflt/hier/external.h"
#include "libkxflt/hier/faceRun.h"
#include "libkxflt/hier/instances.h"
#include "libkxflt/hier/statistics.h"
#include "libkxflt/hier/switchGroups.h"
#include "libkxflt/palettes/cTable.h"
#include "libkxflt/palettes/mTable.h"
#include "libkxflt/palettes/sTable.h"

namespace flt {
namespace {

/// What the walk does after a record.
enum class Next {
    advance,  ///< the cursor is still on the record
    resume,   ///< the cursor has been moved
    // The level is over and keeps what it has converted.
    finish,
    // Makes convTree return false, which each enclosing push passes on.
    fail,
};

Next advanceIf(bool ok) {
    return ok ? Next::advance : Next::fail;
}

Next resumeIf(bool ok) {
    return ok ? Next::resume : Next::fail;
}

// The node named is the parent of the level, not a node made from the record.
void reportUnexpected(const WvFile* file, const ConvContext& context) {
    const int opcode = Record(file->cursor).opcode();
    kxNotify(KxNotifyNotice, KxNotifyCheck, "  convTree(%s) unexpected record %d \"%s\" found.",
             kxGetNodeName(context.parent), opcode, opcodeName(opcode));
}

void reportInvalid(const WvFile* file, const ConvContext& context, int depth) {
    reportUnexpected(file, context);
    kxNotify(KxNotifyWarning, KxNotifyCheck,
             "  invalid record at offset 0x%tx, depth %d, bailing out ...",
             file->cursor - file->image, depth);
}

/// How deep the records of the level at the cursor, `depth` levels down in their file, nest within
/// that file alone: each push opens a level, and so does each subface push. Counting stops beyond
/// the limit, so a walk that gives up scans no further than that level's end.
int ownNesting(const WvFile* file, int depth) {
    // Counting starts at the depth of the level itself and ends once a pop takes it below that.
    // From depth 3, the run push, push, pop, pop, pop goes 4, 5, 4, 3, 2 and gives 5.
    int level = depth, deepest = depth;
    for (char* record = file->cursor; level >= depth && deepest <= maxNesting;) {
        const Record head(record);
        if (head.isEnd()) break;
        switch (head.opcode()) {
            case op::push:
            case op::pushSubface: deepest = std::max(deepest, ++level); break;
            case op::pop:
            case op::popSubface: --level; break;
            case op::pushExtension:
            // These blocks are skipped whole, as the walk does, so pushes inside them do not
            // count. The continue goes to the next round of the loop, because skipBlock has
            // already moved past the block.
            case op::pushAttribute: record = skipBlock(record); continue;
        }
        record = nextRecord(record);
    }
    return deepest;
}

/// The walk of the records between one push and its pop.
class Level {
public:
    // The child context starts as the level's own, so a push that comes before any bead adds its
    // nodes to the same parent.
    Level(WvFile* file, const ConvContext& context, int depth)
        : file_(file), context_(context), child_(context), depth_(depth) {}

    bool walk() {
        // The depth is checked before any record is read. Since tooDeep never gives resume, the
        // loop is then not entered.
        Next next = isTooDeep(file_, depth_) ? tooDeep() : Next::resume;
        // Reaching the end of the image without a pop leaves the state at resume, which counts as
        // success.
        while (next == Next::resume && file_->cursor < file_->end) {
            next = convertRecord();
            // Here advance becomes resume, so the loop goes on just for records that were handled
            // and stepped over.
            if (next == Next::advance) next = moveTo(nextRecord(file_->cursor));
            // Checked after each record, because a single reference or switch can use up the
            // budget. Unlike giveUp, this fails at the top level too.
            if (expansion.exceeded()) next = Next::fail;
        }
        // A definition that has no root when its own level, or the level around it, ends gets none.
        endDefinition(file_, depth_ - 1);
        return next != Next::fail;
    }

private:
    // Picks the converter by opcode. The result must tell who moves the cursor: after advance,
    // walk steps over one record, and after resume it reads on from where the cursor is. A wrong
    // choice would convert a record twice or skip one.
    Next convertRecord() {
        char* record = file_->cursor;
        switch (opcode()) {
            case op::push: return push();
            case op::pop: return pop();
            case op::pushExtension:
            case op::pushAttribute: return moveTo(skipBlock(record));

            case op::header: return convert(ConvertHeader);
            case op::group: return convert(ConvertGroup);
            case op::oldLod: return convert(ConvertLOD);
            case op::lod: return convert(ConvertLODFLOAT);
            case op::oldDof: return convert(ConvertDOF);
            case op::dof: return convert(ConvertDOFFLOAT);
            case op::road: return convert(ConvertRoad);
            case op::sound: return convert(ConvertSound);
            case op::text: return convert(ConvertText);
            case op::clipRegion: return convert(ConvertClipPlane);
            case op::lightSource: return convert(ConvertLiteSrc);
            case op::externalReference: return convert(ConvertExternal);
            case op::switchBead:
                // The children are not there yet, so regrouping waits for the push that brings
                // them. The record is kept because its masks are read then, when the cursor is far
                // past it.
                pendingSwitch_ = {ConvertSwitch(bead()), record};
                return Next::advance;
            case op::cat: ConvertCAT(bead()); return Next::resume;
            case op::object: return resumeIf(ConvertObject(bead()));
            case op::roadPath: return resumeIf(ConvertRoadPath(bead()));
            case op::face:
            // Faces get the level's own context and not child_, so they go to the level's parent
            // whichever bead came before them.
            case op::lightPoint: return resumeIf(ConvPolys(file_, context_, depth_));
            case op::instanceDefinition: return moveTo(ConvertInstDef(file_, record, depth_));
            case op::instanceReference:
                ConvertInstRef(file_, Record(record), child_.parent);
                return Next::advance;

            case op::colorPalette: return advanceIf(wvConvColorTable(record));
            case op::materialTable: return advanceIf(wvConvMatTable(record, settings.doMonochrome));
            case op::material:
                fltAddMaterial(file_->materials, record, settings.doMonochrome);
                return Next::advance;
            case op::texturePalette: return listIn(file_->textures);
            case op::lightPalette: return listIn(file_->lightPalettes);
            case op::texMapPalette: return listIn(file_->texMaps);
            case op::vertexPalette:
                file_->vertexPalette = record;
                // The length stored in the record takes in the vertices that follow it, so the
                // walk jumps over them all instead of meeting each one.
                return moveTo(record + Record(record).get(vertexPalette::wholeLength));
            case op::soundPalette:
                if (!wvConvSoundTable(file_)) return Next::fail;
                return moveTo(wvSkipPast(record, op::soundPalette));
            case op::oldEyepoints: return reportEyepoints(NewEYEcb);
            case op::eyepoints: return reportEyepoints(NewEYEFLOATcb);
            case op::behaviorPalette:
                // With behaviors off, just this record is stepped over; otherwise the converter
                // leaves the cursor where the walk goes on.
                if (!settings.doBehaviors) return Next::advance;
                fltConvBehaviors(file_);
                return Next::resume;

            case op::roadZone: return Next::advance;
            // Ancillary records are passed over without a notice, and child_ stays as it was, so
            // they may stand between a bead and its push.
            default: return op::isAncillary(opcode()) ? Next::advance : passOver();
        }
    }

    int opcode() const { return Record(file_->cursor).opcode(); }
    Bead bead() { return Bead(file_, context_, child_, depth_); }

    Next convert(void (*converter)(const Bead&)) {
        converter(bead());
        return Next::advance;
    }

    Next moveTo(char* record) {
        file_->cursor = record;
        return Next::resume;
    }

    // Keeps the record's address for later lookups; the palette entry is not decoded here.
    Next listIn(kxList* palette) {
        kxAdd(palette, file_->cursor);
        return Next::advance;
    }

    Next reportEyepoints(EYEcb* (*newData)(Record)) {
        // The callback data is built only when there is a callback to receive it.
        if (settings.registerNode) {
            report(nullptr, callback::eyepoints, newData(Record(file_->cursor)));
        }
        return Next::advance;
    }

    Next push() {
        report(nullptr, callback::push);
        // The cursor must be past the push before the nested level starts, or that level would
        // read the same push again.
        file_->cursor = nextRecord(file_->cursor);
        if (!convTree(file_, child_, depth_ + 1)) return Next::fail;
        // By now the nested level has attached the children. A failed level returns before this,
        // so its switch stays as it is.
        if (pendingSwitch_.node) regroupSwitch();
        return Next::resume;
    }

    void regroupSwitch() {
        // The two differ when another bead between the switch and the push has taken over as
        // parent; the new nodes are then not the switch's children.
        if (child_.parent != pendingSwitch_.node) {
            kxNotify(KxNotifyNotice, KxNotifyCheck, "  cur.parent in error, should be switch - %s",
                     kxGetNodeName(child_.parent));
            return;
        }
        // A negative grouping asks for a switch around each child; zero or more asks for one group
        // per mask.
        if (requestedGrouping() < 0) {
            InsertSymSwitchGroups(pendingSwitch_.node);
        } else {
            InsertSwitchGroups(pendingSwitch_.node, Record(pendingSwitch_.record));
        }
        // Cleared so that a later push at this level does not regroup the switch again.
        pendingSwitch_ = {};
    }

    Next pop() {
        // The callback comes before LODs are combined, and the cursor passes the pop last, so that
        // the outer level resumes behind it.
        report(nullptr, callback::pop);
        // Any number of levels can share a parent, so one that brought no LOD must not search it.
        if (settings.doCombineLODs && counts.FLODCount != lodsBefore_) combineLODs(context_.parent);
        file_->cursor = nextRecord(file_->cursor);
        return Next::finish;
    }

    Next passOver() {
        // An opcode this low is no record at all, so its length cannot be relied on to find the
        // next one. An unknown higher opcode costs a notice, and the walk goes on.
        if (opcode() <= op::none) return bailOut();
        reportUnexpected(file_, context_);
        child_ = context_;  // what is nested in this record does not belong to the bead before it
        return Next::advance;
    }

    Next bailOut() {
        reportInvalid(file_, context_, depth_);
        return giveUp();
    }

    Next tooDeep() {
        // The file's own nesting decides which of the two messages is given.
        reportTooDeep(file_, ownNesting(file_, depth_));
        return giveUp();
    }

    /// At the top of a file, the level keeps what it has converted, and that is whole.
    Next giveUp() const { return depth_ == 0 ? Next::finish : Next::fail; }

    WvFile* file_;
    const ConvContext context_;
    ConvContext child_;  ///< for the next push, as the beads so far have left it
    const int depth_;
    // Taken when the level starts. LODs of nested levels raise the count as well, so they too make
    // the pop combine.
    const int lodsBefore_ = counts.FLODCount;

    /// A switch whose children are still to come.
    struct {
        // Null when no switch is waiting.
        kxSwitch* node;
        const char* record;
    } pendingSwitch_{};
};

}  // namespace

bool convTree(WvFile* file, const ConvContext& context, int depth) {
    return Level(file, context, depth).walk();
}

bool isTooDeep(const WvFile* file, int depth) {
    // The limit itself is still allowed: with 400 levels outside, depth 600 makes 1000 and passes,
    // and depth 601 does not.
    return file->outerDepth + depth > maxNesting;
}

void reportTooDeep(const WvFile* file, int depth) {
    const std::ptrdiff_t offset = file->cursor - file->image;
    // A depth of 1001 blames the file's records. A depth of 600 in a file that starts 401 levels
    // down blames the references.
    if (depth > maxNesting) {
        kxNotify(KxNotifyWarning, KxNotifyCheck,
                 "  records nest more than %d levels deep at offset 0x%tx of %s, bailing out ...",
                 maxNesting, offset, file->path);
        return;
    }
    kxNotify(KxNotifyWarning, KxNotifyCheck,
             "  references nest more than %d levels deep: %s is left out from offset 0x%tx",
             maxNesting, file->path, offset);
}

void reportTooDeep(const char* referenced) {
    kxNotify(KxNotifyWarning, KxNotifyCheck,
             "  references nest more than %d levels deep: %s is left out", maxNesting, referenced);
}

}  // namespace flt
