/*
 * Loads small flt files built in memory and checks what happens to the node tree on the way: LODs
 * combine, switches regroup their children by mask, and groups without effect go. A triangle's z
 * tells which one it is, so a test can compare the heights that show at a distance, or compare
 * outline() for the shape of the tree. Guards such as Untidied, Notices and ScopedNodeCallback act
 * from their construction to the end of their scope, so their place relative to load() matters.
 */
#include <functional>
#include <map>
#include <random>
#include <set>

#include <gmock/gmock.h>

#include "kx/selectors.h"
#include "libkxflt/fltLoading.h"

using namespace support;
using namespace flt;
using testing::ElementsAre;

namespace {

/// Triangles are told apart by their height.
using Heights = std::vector<int>;

// Appends in child order what a viewer at this distance would see. The distance is handed down
// unchanged and LOD centres are ignored, so it counts as the distance to every LOD on the way.
void collectShown(kxNode* node, float distance, Heights& shown) {
    if (kx::cast<kxGeode>(node)) {
        for (const Triangle& t : Scene(node).triangles())
            shown.push_back(std::lround(t.center().z));
    }
    const auto* lod = kx::cast<kxLOD>(node);
    const auto* selector = kx::cast<kxSwitch>(node);
    for (int i = 0; i < std::ssize(node->children()); ++i) {
        // Child i shows from range i up to but not including range i + 1: with ranges 0, 3, 6 the
        // distance 3 shows only child 1.
        if (lod && !(lod->getRange(i) <= distance && distance < lod->getRange(i + 1))) continue;
        if (selector && selector->value != KxSwitchAll && selector->value != i) continue;
        collectShown(node->children()[i], distance, shown);
    }
}

// Sorted because combining moves LODs behind their siblings. Duplicates stay, so a triangle shown
// twice is noticed.
Heights shown(const Scene& scene, float distance = 0) {
    Heights heights;
    collectShown(scene.root(), distance, heights);
    std::ranges::sort(heights);
    return heights;
}

struct Level {
    double near, far;
    int height;  ///< of its triangle; 0 for a level without children
    Point center{};
};

// Adds the LODs one level below the last record and closes that level again. The file passed in is
// changed, and the returned reference is to that same file.
FltFile& addLevels(FltFile& file, const std::vector<Level>& levels) {
    file.push();
    for (const Level& level : levels) {
        file.lod("l" + std::to_string(level.height), level.near, level.far, level.center);
        if (level.height) file.push().unitTriangle({0, 0, double(level.height)}).pop();
    }
    return file.pop();
}

FltFile withLevels(const std::vector<Level>& levels) {
    FltFile file;
    return addLevels(file, levels);
}

// Samples 0.5, 1.5 and so on up to 9.5. The cases use whole numbers as ranges, so no distance
// falls on a boundary.
void expectSameAtEveryDistance(const FltFile& file) {
    const Scene tidied = load(file);
    // Has to stand between the two loads, so that only the second one is left untidied.
    const Untidied untidied;
    const Scene plain = load(file);
    for (float distance = 0.5f; distance < 10; ++distance) {
        EXPECT_EQ(shown(tidied, distance), shown(plain, distance))
            << distance << " " << tidied.outline();
    }
}

}  // namespace

TEST(Switches, EachMaskShowsExactlyTheChildrenThatItSelects) {
    // With two words to a mask, the six words are three masks, and 1 makes the second current. It
    // selects children 1 and 2 by 0b110, and child 32 by bit 0 of its second word.
    FltFile file = FltFile().switchBead("s", {0b011, 0, 0b110, 1, 0, 0}, 1, 2).push();
    file.group("empty").triangleObject("a", {0, 0, 1});
    file.group().push().triangleObject("b", {0, 0, 2}).pop();
    for (int child = 3; child <= 32; ++child) file.triangleObject("c", {0, 0, double(child)});

    const Notices notices;
    const Scene scene = load(file.pop());
    kxSwitch* node = scene.find<kxSwitch>("s");
    EXPECT_THAT(shown(scene), ElementsAre(1, 2, 32));
    node->value = 0;
    EXPECT_THAT(shown(scene), ElementsAre(1));
    node->value = 2;
    EXPECT_THAT(shown(scene), ElementsAre());
    // One group for each mask, then the 29 children, 3 to 31, that no mask selects. Values 0 to 2
    // therefore still name masks.
    EXPECT_EQ(node->getNumChildren(), 3 + 29);
    EXPECT_EQ(notices.count("  switch(s) doesn't select child(c)"), 29);
}

TEST(Switches, HaveNoMoreMasksThanTheirRecordHolds) {
    // The counts are written over those of a record that really holds two words. At one word to a
    // mask that gives 2 masks, however many are claimed, and at two words 1. 0x40000000 words are
    // 2^32 bytes, which would wrap to 0 in 32 bits.
    const struct {
        int masks, words, groups;
    } cases[] = {{2000000000, 1, 2}, {2, 2, 1},  {2, 0x40000000, 0},
                 {2, 0, 0},          {-1, 1, 0}, {2, -1, 0}};
    const Untidied untidied;
    const Notices quiet;
    for (const auto& c : cases) {
        int reported = -1;
        const ScopedNodeCallback watch([&](kxNode*, int opcode, void* data, COMMENTcb*) {
            if (opcode == callback::switchBead) reported = static_cast<SWITCHcb*>(data)->maskCount;
        });
        FltFile file =
            FltFile().switchBead("s", {0, 0}).put<int>(20, c.masks).put<int>(24, c.words);
        const Scene scene = load(file.push().unitTriangle().pop());
        EXPECT_EQ(scene.find<kxSwitch>("s")->getNumChildren(), c.groups + 1);
        EXPECT_EQ(reported, c.groups);
    }
}

TEST(Switches, AnApplicationCanHaveOneForEachChild) {
    // The callback does nothing; what matters is the -3 passed with it, under which each child
    // gets an inner switch and the outer one shows them all.
    const ScopedNodeCallback callback([](auto...) {}, -3);
    const Scene scene =
        load(FltFile().switchBead("s", {1}).push().triangleObject().triangleObject().pop());
    EXPECT_EQ(scene.outline(), "Switch:s(Switch(Geode) Switch(Geode))");
    EXPECT_EQ(scene.find<kxSwitch>("s")->value, KxSwitchAll);
}

TEST(Switches, OneWithoutChildrenDoesNotRegroupAnother) {
    const Untidied untidied;
    const Notices notices;
    // The raw record between inner and the push leaves inner without children. o has to land
    // beside it, and inner's masks must not regroup what belongs to outer.
    FltFile file = FltFile().switchBead("outer", {3}).push().switchBead("inner", {1, 1});
    file.raw(record(55, 8)).push().triangleObject("o").pop().pop();
    EXPECT_EQ(load(file).outline(),
              "Group:main.flt(Group(Switch:outer(Group(Group(Switch:inner) Group:o(Geode)))))");
    EXPECT_TRUE(notices.contains("  cur.parent in error, should be switch - outer"));
}

TEST(CombiningLods, LevelsThatMeetBecomeOneNodeBehindTheOtherChildren) {
    FltFile file;
    // Half of the transition of 20 comes off the far end, so this level goes out at 490, between
    // the two distances tested. near ends at 80 but is stretched over the gap, and so it shows at
    // 90. The merged node takes its name from near and its centre from far, which stands first in
    // the file.
    file.push().lod("far", 100, 500, {0.1, 0, 0}, 20).push().unitTriangle({0, 0, 2}).pop();
    file.lod("near", 0, 80)
        .push()
        .unitTriangle({0, 0, 1})
        .pop()
        .triangleObject("o", {0, 0, 9})
        .pop();
    const Scene scene = load(file);
    ASSERT_EQ(scene.outline(), "Group:main.flt(Geode LOD:near(Geode Geode))");
    EXPECT_THAT(shown(scene, 90), ElementsAre(1, 9));
    EXPECT_THAT(shown(scene, 489), ElementsAre(2, 9));
    EXPECT_THAT(shown(scene, 491), ElementsAre(9));
    EXPECT_EQ(scene.find<kxLOD>("near")->getTransition(2), 10);
    EXPECT_EQ(scene.find<kxLOD>("near")->getCenter(), (kxVec3{0.1f, 0, 0}));
}

TEST(CombiningLods, NoLevelChangesTheDistancesAtWhichItShows) {
    // Ranges that only touch fit into one node in whatever order they come, while overlapping
    // ones, such as 0 to 5 and 3 to 8, need two. Levels without children must keep their gaps:
    // nothing may show between 5 and 7. A reversed range, 6 to 4, and an empty one, 7 to 7, stay
    // nodes of their own.
    const struct {
        std::vector<Level> levels;
        std::size_t nodes;
    } cases[] = {
        {{{6, 9, 1}, {0, 3, 2}, {3, 6, 3}}, 1},
        {{{0, 5, 1}, {3, 8, 2}}, 2},
        {{{3, 5, 1}, {1, 8, 2}}, 2},
        {{{1, 8, 1}, {3, 5, 2}}, 2},
        {{{0, 5, 1}, {0, 5, 2}, {5, 9, 3}, {5, 9, 4}}, 2},
        {{{0, 3, 0}, {3, 5, 1}, {5, 7, 0}, {7, 9, 2}, {9, 10, 0}}, 1},
        {{{0, 3, 1}, {6, 4, 2}, {7, 7, 3}}, 3},
    };
    const Notices quiet;
    for (const auto& c : cases) {
        EXPECT_EQ(load(withLevels(c.levels)).all<kxLOD>().size(), c.nodes);
        expectSameAtEveryDistance(withLevels(c.levels));
    }
}

TEST(CombiningLods, ANodeMergedByAnEarlierPopKeepsItsRanges) {
    const Notices quiet;
    // The level opened after the raw record has the same parent, so its pop meets a LOD already
    // merged, with ranges 0, 3 and 6. The new range from 4 to 9 overlaps it: at 4.5 the heights 2
    // and 3 must both show.
    FltFile file = withLevels({{0, 3, 1}, {3, 6, 2}});
    expectSameAtEveryDistance(addLevels(file.raw(record(55, 8)), {{4, 9, 3}}));
}

TEST(CombiningLods, ChildrenWhoseOrderMattersAreLeftAlone) {
    const ScopedNodeCallback layers([](auto...) {}, grouping::codedLayers);
    // The ranges 0 to 5 and 5 to 9 would combine under a plain group, so two LODs in file order
    // prove that nothing was merged or moved. Each file is copied, as addLevels changes it.
    for (FltFile file : {FltFile().group("g", 0x40000000), FltFile().switchBead("s", {1, 2}),
                         FltFile().group().put<std::uint8_t>(26, 1)}) {
        const auto lods = load(addLevels(file, {{5, 9, 2}, {0, 5, 1}})).outline();
        EXPECT_THAT(lods, testing::ContainsRegex("LOD:l2.*LOD:l1"));
    }
}

TEST(CombiningLods, EachLevelJoinsTheFirstThatIsNearEnoughAndHasRoom) {
    std::mt19937 random(1);
    std::vector<Level> levels;
    std::vector<std::vector<Level>> expected;
    for (int height = 1; height <= 300; ++height) {
        const auto coordinate = [&] { return random() % 5 * 0.2; };
        const double near = random() % 4;
        const Level level{
            near, near + 1 + random() % 2, height, {coordinate(), coordinate(), coordinate()}};
        // The tolerance of about 0.283 allows one grid step of 0.2 on each axis but not two. It is
        // measured from the entry's first level, so an entry cannot drift as it grows. Both
        // comparisons are strict, so ranges that touch do not clash.
        const auto fits = [&](const std::vector<Level>& entry) {
            const double tolerance = std::sqrt(2) / 5;
            for (int axis = 0; axis < 3; ++axis) {
                if (std::abs(entry[0].center[axis] - level.center[axis]) > tolerance) return false;
            }
            return std::ranges::none_of(entry, [&](const Level& other) {
                return level.near < other.far && other.near < level.far;
            });
        };
        // The first entry that fits wins, even if a later one is nearer. Entries stay in the order
        // in which they were opened, because they are matched with the loaded LODs by index.
        auto entry = std::ranges::find_if(expected, fits);
        (entry == expected.end() ? expected.emplace_back() : *entry).push_back(level);
        levels.push_back(level);
    }

    const Scene scene = load(withLevels(levels));
    const auto lods = scene.all<kxLOD>();
    ASSERT_EQ(lods.size(), expected.size());
    for (std::size_t i = 0; i < lods.size(); ++i) {
        Heights wanted, found;
        // Sorting must wait until here, since fits compares with entry[0]. A merged node lists its
        // levels from near to far.
        std::ranges::sort(expected[i], {}, &Level::near);
        for (const Level& level : expected[i]) wanted.push_back(level.height);
        for (const Triangle& t : Scene(lods[i]).triangles())
            found.push_back(std::lround(t.center().z));
        EXPECT_EQ(found, wanted);
    }
}

TEST(CombiningLods, AFileThatAsksForEndlessWorkLoadsWithItsLevelsUnmerged) {
    constexpr int count = 2000;
    FltFile file;
    // All cover 0 to 5, so no two can merge, and each comes with a pop of its own. Comparing all
    // pairs at the last pop alone would take about 2 million steps.
    for (int i = 0; i < count; ++i) addLevels(file, {{0, 5, 1}});

    const Notices notices;
    EXPECT_EQ(shown(load(file), 1), Heights(count, 1));
    EXPECT_TRUE(notices.contains("  combineLODs() unable to process group main.flt."));
    EXPECT_EQ(load(withLevels({{0, 3, 1}, {3, 6, 2}})).all<kxLOD>().size(), 1u);
}

TEST(CombiningLods, ALevelThatTheApplicationHasTiedItselfToStaysAsItWas) {
    struct Level {
        const char* name;
        float near, far;
        int height;
    };
    const Level levels[] = {{"near", 0, 100, 1}, {"mid", 100, 200, 2}, {"far", 200, 500, 3}};
    FltFile file;
    file.push();
    for (const Level& level : levels) {
        file.lod(level.name, level.near, level.far).push();
        file.unitTriangle({0, 0, double(level.height)}).pop();
        if (level.near == 0) file.triangleObject("o");
    }
    file.pop();

    // Static, so that the lambda needs no capture and still converts to a plain callback pointer.
    static int visits;
    const auto visit = [](kxTraverser*, void*) {
        ++visits;
        return 0;
    };
    int marker = 0;
    using Tie = std::function<void(kxNode*)>;
    // The ties are named objects because the cases store their addresses, and the end of the test
    // recognises this one by its address.
    const Tie byAppCallback = [&](kxNode* lod) {
        kxNodeTravFuncs(lod, KxTraversalApplication, visit, nullptr);
    };
    const Tie byCullCallback = [&](kxNode* lod) {
        kxNodeTravFuncs(lod, KxTraversalCull, nullptr, visit);
    };
    const Tie byDrawData = [&](kxNode* lod) { kxNodeTravData(lod, KxTraversalDraw, &marker); };
    const Tie byIntersectCallback = [&](kxNode* lod) {
        kxNodeTravFuncs(lod, KxTraversalIntersect, visit, nullptr);
    };
    const Tie byUserData = [&](kxNode* lod) { lod->setUserData(&marker); };

    // The merged LOD keeps a tied level's range, empty, so that it never shows with the tied one.
    const std::vector<float> allRanges = {0, 100, 200, 500};
    // Tied LODs keep their place and the rest go into one node at the end. A childless Group fills
    // a tied level's range if a merged level lies beyond it: with mid tied, near holds a Geode,
    // the Group for 100 to 200, and a Geode. A tied level at the far end leaves a range without a
    // child. merged is null where nothing is left to combine.
    const struct {
        std::set<std::string> tied;
        const Tie* tie;
        const char* outline;
        const char* merged;
        std::vector<Heights> mergedLevels;
    } cases[] = {
        {{},
         &byUserData,
         "Group:main.flt(Geode LOD:near(Geode Geode Geode))",
         "near",
         {{1}, {2}, {3}}},
        {{"mid"},
         &byAppCallback,
         "Group:main.flt(Geode LOD:mid(Geode) LOD:near(Geode Group Geode))",
         "near",
         {{1}, {}, {3}}},
        {{"near"},
         &byCullCallback,
         "Group:main.flt(LOD:near(Geode) Geode LOD:mid(Group Geode Geode))",
         "mid",
         {{}, {2}, {3}}},
        {{"far"},
         &byDrawData,
         "Group:main.flt(Geode LOD:far(Geode) LOD:near(Geode Geode))",
         "near",
         {{1}, {2}}},
        {{"near", "far"},
         &byIntersectCallback,
         "Group:main.flt(LOD:near(Geode) Geode LOD:far(Geode) LOD:mid(Group Geode))",
         "mid",
         {{}, {2}}},
        {{"near", "mid", "far"},
         &byUserData,
         "Group:main.flt(LOD:near(Geode) Geode LOD:mid(Geode) LOD:far(Geode))",
         nullptr,
         {}},
    };
    for (const auto& c : cases) {
        std::map<std::string, kxNode*> tied;
        const ScopedNodeCallback callback([&](kxNode* node, int opcode, void*, COMMENTcb*) {
            if (opcode != callback::lod || !c.tied.contains(node->getName())) return;
            (*c.tie)(node);
            tied[node->getName()] = node;
        });
        const Scene scene = load(file);
        EXPECT_EQ(scene.outline(), c.outline);
        if (c.merged) {
            const kxLOD* merged = scene.find<kxLOD>(c.merged);
            ASSERT_NE(merged, nullptr) << c.outline;
            std::vector<float> ranges;
            for (int i = 0; i < merged->getNumRanges(); ++i) ranges.push_back(merged->getRange(i));
            EXPECT_EQ(ranges, allRanges) << c.outline;
            std::vector<Heights> mergedLevels;
            for (kxNode* child : merged->children()) mergedLevels.push_back(shown(Scene(child)));
            EXPECT_EQ(mergedLevels, c.mergedLevels) << c.outline;
        }
        for (const Level& level : levels) {
            if (!tied.contains(level.name)) continue;
            // Only compared: had the node gone, reading it would read freed memory.
            const kxLOD* lod = scene.find<kxLOD>(level.name);
            if (lod != tied[level.name]) {
                ADD_FAILURE() << level.name << " is not the node that was tied, in " << c.outline;
                continue;
            }
            EXPECT_EQ(lod->getNumRanges(), 2);
            EXPECT_EQ(lod->getRange(0), level.near);
            EXPECT_EQ(lod->getRange(1), level.far);
        }
        if (c.tie == &byAppCallback) {
            // Reset because the counter is shared by all cases. Two frames must visit mid twice,
            // which shows that its callback still runs.
            visits = 0;
            Viewer(scene.root()).runFrames(2);
            EXPECT_EQ(visits, 2);
        }
    }
}

TEST(Cleaning, EveryMaskKeepsItsOwnChildrenInTheirOrder) {
    // Every fifth child is an empty group and has to vanish from each mask that selects it.
    // 0xffff0f00 has bits 8 to 11 and 16 to 31, which leaves 8, 9, 11, 16 and so on.
    const std::vector<std::uint32_t> masks = {0xffff0f00, 0x0fff0fff, 0xffffffff, 0xf7f7f7f7};
    FltFile file = FltFile().switchBead("s", masks).push();
    for (int child = 0; child < 32; ++child) {
        file.group();
        if (child % 5) file.push().triangleObject("o", {0, 0, double(child)}).pop();
    }

    const Notices quiet;
    const Scene scene = load(file.pop());
    for (int mask = 0; mask < std::ssize(masks); ++mask) {
        Heights wanted, found;
        for (int child = 0; child < 32; ++child) {
            if (child % 5 && (masks[mask] >> child & 1)) wanted.push_back(child);
        }
        for (kxNode* node : scene.find<kxSwitch>("s")->getChild(mask)->children()) {
            // A group around one object shrinks to its Geode. The heights are collected without
            // sorting, since shown() would hide a wrong order.
            ASSERT_TRUE(kx::cast<kxGeode>(node));
            collectShown(node, 0, found);
        }
        EXPECT_EQ(found, wanted) << mask;
    }
}

TEST(Cleaning, RemovesWhatChangesNothingAndKeepsTheOrder) {
    const ScopedMode unflattened(mode::flatten, 0);
    FltFile file;
    // empty goes, chain shrinks to its Geode, and hollow goes together with its dof, as nothing
    // drawable lies below. clip stays even without children. Flattening then takes away only the
    // SCS of moved.
    file.group("empty").group("chain").push().group().push().triangleObject().pop().pop();
    file.group("hollow").push().dof("d").group().pop();
    file.object("moved").translate({1, 0, 0}).push().unitTriangle().pop();
    file.bead(98, 280, "clip").dof("still").push().unitTriangle().pop();
    EXPECT_EQ(load(file).outline(),
              "Group:main.flt(Geode SCS:moved(Geode) DCS:clip DCS:still(Geode))");

    const ScopedMode flattened(mode::flatten, 1);
    EXPECT_EQ(load(file).outline(), "Group:main.flt(Geode Geode DCS:clip DCS:still(Geode))");
}

TEST(Cleaning, ASharedNodeIsFreedWhenItsLastParentLetsGo) {
    const Notices notices;
    // The node of empty has four places, itself and three copies. Deleting it fails three times
    // because a parent still holds it, and the fourth attempt succeeds without a notice.
    FltFile file = FltFile().group("empty").translate({1, 0, 0}).replicate(3);
    file.group("full").translate({1, 0, 0}).replicate(2).push().triangleObject().pop();
    EXPECT_EQ(load(file).outline(), "Group(Geode SCS(Geode) SCS(Geode))");
    EXPECT_EQ(notices.count("  cleanTree() unsuccessful kxDelete(empty)."), 3);
}

TEST(Cleaning, ALampStillBlinks) {
    // The flag makes a Sequence, whose children are steps in time. Without the empty groups the
    // lamp would never go dark.
    FltFile file = FltFile().group("lamp", 0x40000000).push();
    file.group("off").triangleObject("on").group("off").pop();
    EXPECT_EQ(load(file).outline(), "Sequence:lamp(Group:off Geode Group:off)");
}

TEST(Cleaning, TheApplicationCanKeepANode) {
    FltFile file;
    file.group("vetoed").group("gone").group("marked").push().triangleObject("vetoed").pop();
    int marker = 0;
    std::vector<std::string> asked;
    const ScopedNodeCallback callback([&](kxNode* node, int opcode, void* data, COMMENTcb*) {
        const std::string name = node ? node->getName() : "";
        // User data keeps marked out of the cleaning without a question, so its name is missing
        // from asked. For the others, a 0 written through data keeps the node.
        if (opcode == callback::group && name == "marked") node->setUserData(&marker);
        if (opcode != callback::cleanNode) return;
        asked.push_back(name);
        if (name == "vetoed") *static_cast<int*>(data) = 0;
    });
    EXPECT_EQ(load(file).outline(),
              "Group:main.flt(Group:vetoed Group:marked(Group:vetoed(Geode)))");
    EXPECT_THAT(asked, ElementsAre("vetoed", "gone", "vetoed"));
}
