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

/// The steps that the walks apart may take: these, and one more for each byte that the walks have
/// reached. That is plenty where levels rejoin soon after they part, and bounds the work of all the
/// walks by the bytes of the decal.
constexpr std::uint64_t freeStepsApart = 1024;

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

/// Where a level goes on that does not take the face at `face`: at the face's subface push, if
/// `found` says that it has one, else behind the pop of its own push.
char* pastFace(char* face, int found) {
    return found & ahead::pushSubface ? wvSkipAhead(face, op::pushSubface)
                                      : nextRecord(wvSkipAhead(face, op::pop));
}

void reportStranger(int opcode) {
    kxNotify(KxNotifyNotice, KxNotifyCheck, "  convDecals() unexpected record %d \"%s\" found.",
             opcode, opcodeName(opcode));
}

}  // namespace

/// The levels taken one at a time, each by a walk of all the records of the decal that reads
/// only its own faces.
class Subfaces::LevelByLevel {
public:
    LevelByLevel(WvFile* file, char* adapter, bool baseIsHidden)
        : file_(file), adapter_(adapter), baseIsHidden_(baseIsHidden) {}

    /// Gives the faces of `level` to the file's geometry, and returns where the walk ends.
    char* walk(int level) {
        level_ = level;
        adapters_ = {adapter_};
        hiddenBelow_ = 0;
        strangersMet_ = 0;
        std::uint64_t cost = 0;
        char* head = file_->cursor;
        for (; !Record(head).isEnd() && !closesBase(head); ++cost) head = step(head);

        // Each walk beyond the first ones goes over all the records again, and meets its
        // unexpected records again.
        if (level > freeWalks) {
            cost += (head - file_->cursor) / bytesPerCost + costOfStranger * strangersMet_;
            static_cast<void>(expansion.charge(cost));
        }
        return head;
    }

    int deepest() const { return deepest_; }

private:
    static constexpr int freeWalks = 2;
    static constexpr int costOfStranger = 16;
    static constexpr int bytesPerCost = 64;

    int depth() const { return static_cast<int>(adapters_.size()) - 1; }

    bool closesBase(const char* head) const {
        return Record(head).opcode() == op::popSubface && depth() == 1;
    }

    char* step(char* head) {
        if (char* next = passOver(head)) return next;
        switch (const int opcode = Record(head).opcode()) {
            case op::face:
            case op::lightPoint: return takeFace(head);
            case op::pushSubface:
                adapters_.push_back(adapters_.back());
                deepest_ = std::max(deepest_, depth());
                break;
            case op::popSubface:
                adapters_.pop_back();
                hiddenBelow_ = std::min(hiddenBelow_, depth());
                break;
            default:
                ++strangersMet_;
                if (told_.insert(head).second) reportStranger(opcode);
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
        if (depth() == level_) {
            return fltAddGeometry(file_, head, &info, baseIsHidden_ || hiddenBelow_ > depth());
        }
        return pastFace(head, found);
    }

    WvFile* file_;
    char* adapter_;
    bool baseIsHidden_;
    int deepest_ = 0;
    std::unordered_set<const char*> told_;  ///< the unexpected records told of

    // Of the walk in progress.
    int level_ = 0;
    std::vector<char*> adapters_;  ///< the one in force for the base, and at each open level
    int hiddenBelow_ = 0;          ///< as a `Walk`'s
    int strangersMet_ = 0;
};

void Subfaces::Parted::add(int level) {
    for (; top_ <= level; ++top_) common_.insert(top_ + 1);
    common_.erase(level);
}

std::size_t Subfaces::FrameHash::operator()(const Frame& frame) const {
    const std::hash<const void*> hash;
    return hash(frame.adapter) * 31 + hash(frame.outer);
}

Subfaces::Subfaces(WvFile* file, char* adapter, bool baseIsHidden)
    : file_(file), baseIsHidden_(baseIsHidden), furthest_(file->cursor), end_(file->cursor) {
    common_ = {file->cursor, frame(adapter, nullptr)};
    if (walkAll()) {
        for (auto stranger = strangers_.cbegin(); stranger != strangers_.cend(); ++stranger) {
            toTell_.emplace(stranger->second.level, stranger);
        }
    } else {
        levels_.clear();
        levelByLevel_ = std::make_unique<LevelByLevel>(file, adapter, baseIsHidden);
    }
}

Subfaces::~Subfaces() = default;

kxNode* Subfaces::convert(int level) {
    if (levelByLevel_) {
        end_ = std::max(end_, levelByLevel_->walk(level));
        deepest_ = levelByLevel_->deepest();
        return fltMakeGeometry(file_);
    }

    const auto [firstEnd, lastEnd] = ends_.equal_range(level);
    for (auto end = firstEnd; end != lastEnd; ++end) end_ = std::max(end_, end->second);
    if (const auto depth = depths_.find(level); depth != depths_.end()) {
        deepest_ = std::max(deepest_, depth->second);
    }

    // Told of between the faces, as a walk of this level alone would meet them.
    const auto strangers = toTell_.equal_range(level);
    auto stranger = strangers.first;
    const auto tellUpTo = [&](const char* record) {
        for (; stranger != strangers.second && stranger->second->first < record; ++stranger) {
            reportStranger(stranger->second->second.opcode);
        }
    };
    if (level <= std::ssize(levels_)) {
        for (Subface& face : levels_[level - 1]) {
            tellUpTo(face.record);
            fltAddGeometry(file_, face.record, &face.info, face.isHidden);
        }
    }
    tellUpTo(file_->end);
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
/// False where the walks apart would take more steps than they may.
bool Subfaces::walkAll() {
    bool commonIsOver = false;
    for (;;) {
        auto next = apart_.begin();
        if (!commonIsOver && (next == apart_.end() || common_.head < next->first)) {
            commonIsOver = isOver(common_);
            if (commonIsOver) {
                ends_.emplace(lowestAt(common_), common_.head);
                for (auto& [depth, walks] : parked_) {
                    for (const Walk& walk : walks) goOn(walk);
                }
                parked_.clear();
            } else {
                step(common_);
                furthest_ = std::max(furthest_, common_.head);
                if (const auto back = parked_.find(common_.depth); back != parked_.end()) {
                    for (const Walk& walk : back->second) goOn(walk);
                    parked_.erase(back);
                }
            }
            continue;
        }
        if (next == apart_.end()) return true;

        // A walk apart goes on by itself up to where the common one may meet it.
        auto node = apart_.extract(next);
        Walk& walk = node.mapped();
        for (;;) {
            if (!commonIsOver && walk.isLike(common_)) {
                parted_.remove(walk.level);
                break;
            }
            if (isOver(walk)) {
                ends_.emplace(walk.level, walk.head);
                break;
            }
            if (!commonIsOver && walk.head == common_.head && walk.depth > walk.level) {
                park(walk);
                break;
            }
            if (!mayStepApart(walk)) return false;
            step(walk);
            if (!commonIsOver && common_.head < walk.head) {
                node.key() = walk.head;
                apart_.insert(std::move(node));
                break;
            }
        }
    }
}

bool Subfaces::mayStepApart(const Walk& walk) {
    furthest_ = std::max(furthest_, walk.head);
    const auto reached = static_cast<std::uint64_t>(furthest_ - file_->cursor);
    return ++stepsApart_ <= freeStepsApart + reached;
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
            if (walk.level && walk.depth == walk.level) walk.levelFrame = walk.adapters;
            walk.adapters = frame(walk.adapters->adapter, walk.adapters);
            ++walk.depth;
            reach(lowestAt(walk), walk.depth);
            if (!walk.level) {
                ++pushes_;
                while (!deepening_.empty() && deepening_.back().second <= walk.depth) {
                    deepening_.pop_back();
                }
                deepening_.emplace_back(pushes_, walk.depth);
            }
            break;
        case op::popSubface:
            walk.adapters = walk.adapters->outer;
            --walk.depth;
            walk.hiddenBelow = std::min(walk.hiddenBelow, walk.depth);
            break;
        default: {
            const auto [stranger, isNew] =
                strangers_.try_emplace(head, Stranger{opcode, heardBy(walk)});
            if (!isNew) stranger->second.level = std::min(stranger->second.level, heardBy(walk));
        }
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

    char* skipped = pastFace(face, found);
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

/// Lets the common walk take `walk`, which is where that is, beyond its level, along until the two
/// are back where `walk` left its level.
void Subfaces::park(const Walk& walk) {
    Walk parked = walk;
    parked.offset = common_.depth - walk.depth;
    parked.since = pushes_;
    parked_[walk.level + parked.offset].push_back(parked);
    parkedLevels_.insert(walk.level);
}

/// Takes up a parked walk where the common walk is: back at its level, or where the common walk
/// ends.
void Subfaces::goOn(Walk walk) {
    parkedLevels_.erase(parkedLevels_.find(walk.level));
    const auto deepest = std::ranges::upper_bound(deepening_, walk.since, {},
                                                  [](const auto& push) { return push.first; });
    if (deepest != deepening_.end()) reach(walk.level, deepest->second - walk.offset);

    walk.head = common_.head;
    walk.depth = common_.depth - walk.offset;
    walk.adapters = walk.levelFrame;
    // Deeper than its level, what only a deeper level would read of the adapters stays unknown.
    for (int depth = walk.level; depth < walk.depth; ++depth) {
        walk.adapters = frame(walk.adapters->adapter, walk.adapters);
    }
    if (walk.depth == walk.level) walk.hiddenBelow = std::min(walk.hiddenBelow, walk.level);
    apart_.emplace(walk.head, walk);
}

int Subfaces::heardBy(const Walk& walk) const {
    if (walk.level) return walk.level;
    const int common = parted_.lowestCommon();
    return parkedLevels_.empty() ? common : std::min(common, *parkedLevels_.begin());
}

void Subfaces::reach(int level, int depth) {
    int& deepest = depths_[level];
    deepest = std::max(deepest, depth);
}

}  // namespace flt
