// The subfaces of a base face, sorted into the levels that become the children of its layer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

#include "libkxflt/common/scan.h"

class kxNode;
struct WvFile;

namespace flt {

/// A level of subfaces takes the faces at its own depth and skips the rest, and where a face
/// ends other than where a skip goes on, that level reads other records than the others. So the
/// records are walked once for all the levels that read them alike, and once more only by each
/// level that parts from them, up to where it rejoins them in a state that makes the same faces
/// of it. A level parts at a face that holds what the others skip: a nested face, which may hand
/// down an adapter or be hidden, or a subface pop; it walks by itself until the difference passes,
/// and where it is deeper than its own level, it goes along with the common walk until it is back.
/// Then the work grows with the records, however many levels they make. Where a level reads other
/// levels as its own, as behind a subface pop in one of its faces, the walks apart may still take
/// about a step for each byte of the decal. Beyond that, the decal is taken a level at a time by a
/// walk of all its records, and each such walk beyond the first two pays for them against the
/// expansion limit.
class Subfaces {
public:
    /// From the subface push at the file's cursor, which stays there, to the pop that closes it.
    Subfaces(WvFile* file, char* adapter, bool baseIsHidden);
    ~Subfaces();

    /// What the faces of `level` make; null for none. Levels are asked for from 1, in turn. An
    /// unexpected record is told of once, with the first level whose walk meets it, in its place
    /// among the faces of that level.
    kxNode* convert(int level);

    /// How deeply the levels converted so far nest the subfaces.
    int deepest() const { return deepest_; }

    /// Where the walk of the levels converted so far ends; the furthest, if they end apart.
    char* end() const { return end_; }

private:
    /// The adapters in force at the open levels, innermost first. Equal stacks are one object,
    /// so that two walks in the same state are seen to be so at once.
    struct Frame {
        char* adapter;
        const Frame* outer;
    };

    /// A walk of the records for one level (`level`), or for all the levels that have not parted
    /// (`level` 0).
    struct Walk {
        char* head;
        const Frame* adapters;
        int depth = 0;
        int hiddenBelow = 0;  ///< see `takeFace`
        int level = 0;

        // Of a walk of a level that has gone deeper than its level, where nothing that it meets
        // makes a face of its level, and it goes where the common walk goes, until it is back.
        const Frame* levelFrame = nullptr;  ///< the adapters in force at its level
        int offset = 0;                     ///< how much deeper the common walk is
        std::size_t since = 0;              ///< the subface pushes of the common walk before

        /// Whether this walk of a level, where it meets the common one, makes the same faces of
        /// its level as that from here on. Of `hiddenBelow` only that matters which hides the
        /// level's faces, and every later step keeps it alike in both.
        bool isLike(const Walk& common) const {
            return head == common.head && adapters == common.adapters &&
                   (hiddenBelow > level) == (common.hiddenBelow > level);
        }
    };

    struct Subface {
        char* record;
        LookAheadInfo info;
        bool isHidden;
    };

    /// The levels whose walks have parted from the common one.
    class Parted {
    public:
        bool has(int level) const { return level <= top_ && !common_.contains(level); }
        void add(int level);
        void remove(int level) { common_.insert(level); }
        /// The lowest level that walks with the common walk.
        int lowestCommon() const { return *common_.begin(); }

    private:
        int top_ = 1;              ///< above every level that has parted
        std::set<int> common_{1};  ///< the levels up to `top_` that have not parted
    };

    /// An unexpected record, and the lowest level whose walk meets it.
    struct Stranger {
        int opcode;
        int level;
    };

    class LevelByLevel;

    const Frame* frame(char* adapter, const Frame* outer);
    bool isOver(const Walk& walk) const;
    bool walkAll();
    bool mayStepApart(const Walk& walk);
    void step(Walk& walk);
    char* takeFace(Walk& walk);
    void park(const Walk& walk);
    void goOn(Walk walk);
    void reach(int level, int depth);
    /// The lowest level whose walk is where `walk` is, and at its depth.
    int lowestAt(const Walk& walk) const {
        return walk.level ? walk.level : parted_.lowestCommon();
    }
    /// The lowest level whose walk meets the record where `walk` is.
    int heardBy(const Walk& walk) const;

    WvFile* file_;
    bool baseIsHidden_;
    std::vector<std::vector<Subface>> levels_;

    Walk common_;
    std::multimap<char*, Walk> apart_;  ///< by where they are
    Parted parted_;

    /// The walks that ride with the common one while they are deeper than their levels, by the
    /// depth of the common walk at which each is back at its own level and goes on alone.
    std::map<int, std::vector<Walk>> parked_;
    std::multiset<int> parkedLevels_;
    /// Of the common walk's subface pushes, those deeper than every later one: their count so far
    /// at each, and its depth. So the deepest since any push is found at once.
    std::vector<std::pair<std::size_t, int>> deepening_;
    std::size_t pushes_ = 0;

    std::uint64_t stepsApart_ = 0;
    char* furthest_;  ///< that any walk has reached

    struct FrameHash {
        std::size_t operator()(const Frame& frame) const;
    };
    struct FrameEqual {
        bool operator()(const Frame& one, const Frame& other) const {
            return one.adapter == other.adapter && one.outer == other.outer;
        }
    };
    std::unordered_set<Frame, FrameHash, FrameEqual> frames_;

    std::map<char*, Stranger> strangers_;  ///< by where they are

    // By the lowest level whose walk meets them, so that the first conversion that would have met
    // each tells of it, once; each level's in the order of the records, as `strangers_` is walked
    // in that order when they are filed here.
    std::multimap<int, std::map<char*, Stranger>::const_iterator> toTell_;
    std::map<int, int> depths_;
    std::multimap<int, char*> ends_;

    /// Where the walks apart cost too much, the decal is taken by this.
    std::unique_ptr<LevelByLevel> levelByLevel_;

    int deepest_ = 0;
    char* end_;
};

}  // namespace flt
