#include "libkxflt/hier/subfaces.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "kx/notify.h"
#include "libkxflt/common/budget.h"
#include "libkxflt/common/opcodeNames.h"
#include "libkxflt/common/wvFile.h"
#include "libkxflt/geom/faceRecords.h"
#include "libkxflt/geom/geom.h"
#include "libkxflt/hier/bead.h"

namespace flt {
namespace {

constexpr int aboveAll = std::numeric_limits<int>::max();

/// The levels whose walks apart from the others cost nothing: together they read no more than two
/// walks of all the records. The walks of deeper levels pay for each record, as a file that makes
/// many of them could ask for a walk of all its records for each of its levels.
constexpr int freeLevels = 2;

/// The record behind one that a walk goes over without heed; null for any other.
char* passOver(char* head) {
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

void reportStranger(int opcode) {
    kxNotify(KxNotifyNotice, KxNotifyCheck, "  convDecals() unexpected record %d \"%s\" found.",
             opcode, opcodeName(opcode));
}

}  // namespace

void Subfaces::Parted::add(int level) {
    for (; top_ <= level; ++top_) common_.insert(top_ + 1);
    common_.erase(level);
}

std::size_t Subfaces::FrameHash::operator()(const Frame& frame) const {
    const std::hash<const void*> hash;
    return hash(frame.adapter) * 31 + hash(frame.outer);
}

Subfaces::Subfaces(WvFile* file, char* adapter, bool baseIsHidden)
    : file_(file), baseIsHidden_(baseIsHidden), end_(file->cursor) {
    common_ = {file->cursor, frame(adapter, nullptr)};
    walkAll();
}

kxNode* Subfaces::convert(int level) {
    const auto [firstStranger, lastStranger] = strangers_.equal_range(level);
    for (auto stranger = firstStranger; stranger != lastStranger; ++stranger) {
        reportStranger(stranger->second);
    }
    const auto [firstEnd, lastEnd] = ends_.equal_range(level);
    for (auto end = firstEnd; end != lastEnd; ++end) end_ = std::max(end_, end->second);
    if (const auto depth = depths_.find(level); depth != depths_.end()) {
        deepest_ = std::max(deepest_, depth->second);
    }

    if (level <= std::ssize(levels_)) {
        for (Subface& face : levels_[level - 1]) {
            fltAddGeometry(file_, face.record, &face.info, face.isHidden);
        }
    }
    return fltMakeGeometry(file_);
}

const Subfaces::Frame* Subfaces::frame(char* adapter, const Frame* outer) {
    return &*frames_.insert({adapter, outer}).first;
}

bool Subfaces::isOver(const Walk& walk) const {
    const Record record(walk.head);
    return record.isEnd() || (record.opcode() == op::popSubface && walk.depth == 1);
}

/// The walks take turns by where they are, so that one that parted is met where it rejoins.
void Subfaces::walkAll() {
    bool commonIsOver = false;
    while (!expansion.exceeded()) {
        const auto next = apart_.begin();
        if (!commonIsOver && (next == apart_.end() || common_.head < next->first)) {
            commonIsOver = isOver(common_);
            if (commonIsOver) {
                ends_.emplace(heardBy(common_), common_.head);
            } else {
                step(common_);
            }
            continue;
        }
        if (next == apart_.end()) return;

        Walk walk = next->second;
        apart_.erase(next);
        if (!commonIsOver && walk.isLike(common_)) {
            parted_.remove(walk.level);
        } else if (isOver(walk)) {
            ends_.emplace(walk.level, walk.head);
        } else if (walk.level <= freeLevels || expansion.charge(1)) {
            step(walk);
            apart_.emplace(walk.head, walk);
        }
    }
}

void Subfaces::step(Walk& walk) {
    char* head = walk.head;
    if (char* next = passOver(head)) {
        walk.head = next;
        return;
    }
    switch (const int opcode = Record(head).opcode()) {
        case op::face:
        case op::lightPoint: walk.head = takeFace(walk); return;
        case op::pushSubface:
            walk.adapters = frame(walk.adapters->adapter, walk.adapters);
            ++walk.depth;
            reach(walk);
            break;
        case op::popSubface:
            walk.adapters = walk.adapters->outer;
            --walk.depth;
            walk.hiddenBelow = std::min(walk.hiddenBelow, walk.depth);
            break;
        default: strangers_.emplace(heardBy(walk), opcode);
    }
    walk.head = nextRecord(head);
}

/// Files the face for its level when the walk is of that level, and returns where the walk goes
/// on. A walk of all levels but some parts from the face's level where that reads on elsewhere.
char* Subfaces::takeFace(Walk& walk) {
    char* face = walk.head;
    LookAheadInfo info;
    const int found = LookAhead(nextRecord(face), file_->end, &info);
    if (!found) return nextRecord(face);

    // `hiddenBelow` is, since the latest hidden face, the lowest level that the walk has fallen
    // back to; 0 before any. A face on a level below it lies on that hidden face, or follows it on
    // its level before any subfaces do, and is hidden too.
    if (isHiddenFace(Record(face), file_->formatRevision)) walk.hiddenBelow = aboveAll;
    if (isHandedDown(info.adapter)) walk.adapters = frame(info.adapter, walk.adapters->outer);
    info.adapter = walk.adapters->adapter;

    char* skipped = found & ahead::pushSubface ? wvSkipAhead(face, op::pushSubface)
                                               : nextRecord(wvSkipAhead(face, op::pop));
    const int level = walk.depth;
    if (walk.level ? walk.level != level : parted_.has(level)) return skipped;

    if (level > std::ssize(levels_)) levels_.resize(level);
    levels_[level - 1].push_back({face, info, baseIsHidden_ || walk.hiddenBelow > level});
    char* end = faceEnd(*file_, face);
    if (walk.level || end == skipped) return end;

    Walk apart = walk;
    apart.head = end;
    apart.level = level;
    apart_.emplace(end, apart);
    parted_.add(level);
    return skipped;
}

void Subfaces::reach(const Walk& walk) {
    int& deepest = depths_[heardBy(walk)];
    deepest = std::max(deepest, walk.depth);
}

}  // namespace flt
