/*
 * Builds small behavior graphs as raw table bytes, has libfltbhv read them, and compares the
 * graph, the fields linked in the scene nodes and the values they receive with what is expected.
 * Fork supplies a small branching graph, and its link overwrites one stored key to bend or break
 * it. The Reading tests go from bytes to graph, while the Editing tests start from a graph already
 * read and change or walk it. An outline gives a node and then its outgoing arcs as target and
 * target field, so d>a:1>b:2 is one node with two arcs.
 */
#include <functional>

#include "fakeScene.h"
#include "libfltbhv/lnkEdit.h"
#include "libfltbhv/lnkGraph.h"
#include "libfltbhv/lnkQuery.h"
#include "libfltbhv/lnkTrav.h"

namespace {

using support::BehaviorPalette;
using testing::ElementsAre;
using Key = BehaviorPalette::Key;
using Reading = EngineTest;

constexpr std::int32_t nodeEntry = 0x12120001;
constexpr std::int32_t arcEntry = 0x12120002;
constexpr std::int32_t nameEntry = 0x12120004;
// Fork's own objects do not use this key, so a link to it leads nowhere until a test adds an entry
// for it.
constexpr Key spareKey = 99;

/// A driver that feeds the beads a and b.
struct Fork : BehaviorPalette {
    // Members are initialised in the order they are declared, and the arcs need the keys of their
    // ends, so the three nodes have to come first.
    Key driver = variableDriver("d");
    Key a = bead("a");
    Key b = bead("b");
    Key toA = arc(driver, a, 1);
    Key toB = arc(driver, b, 2);

    // Overwrites the key stored at a byte offset of an object and returns the palette, so that
    // damage and output fit in one expression. The tests below rely on these places: a node has
    // its name at 0 and the next node at 56; an arc has the next arc of its source at 48, its
    // source at 64 and its target at 72.
    Fork& link(Key object, std::size_t offset, Key to) {
        bytesOf(object).put<Key>(offset, to);
        return *this;
    }
};

TEST_F(Reading, GivesTheLastRecordOfTheRunAndTellsFiltersTheirFields) {
    Fork palette;
    palette.arc(palette.a, palette.b, 4, 3);
    const std::string run = palette.table().records(100);
    // A record of another kind stands between two copies of the run, so a reader that searched on
    // past it would take in the second copy as well.
    const std::string image = run + support::record(2, 4).str() + run + std::string(4, '\0');

    const char* last = LNK_read(image.data(), &root, 90, 1510);

    // A record's length is the big-endian 16-bit number at its byte 2, so the last record plus
    // that length must land on the end of the first copy.
    EXPECT_EQ(last + readBigEndian<std::uint16_t>(last + 2), image.data() + run.size());
    EXPECT_EQ(outline(), "d>a:1>b:2 a>b:4 b");
    // Both ends of an arc count: a receives d in field 1 and feeds b from field 3.
    EXPECT_THAT(sceneNode("a").linkedFields, ElementsAre(1, 3));
    EXPECT_THAT(sceneNode("b").linkedFields, ElementsAre(2, 4));
    EXPECT_EQ(sceneNode("b").beads.first, LNK_findibead(&root, &sceneNode("b")));
}

TEST_F(Reading, OldOperatorsDriversAndSpellingsAreBroughtUpToDate) {
    // These 302 characters keep their capital X, whereas the shorter ABS(X1) comes out as
    // fabs(x1).
    const std::string tooLong = "X1" + std::string(300, ' ');
    BehaviorPalette palette;
    const Key driver = palette.internalDriver(0, 0, 0.1f);
    palette.bytesOf(driver).put<std::uint32_t>(16, 0x12140002);
    const Key times = palette.oldOperator(3, 2.5f);
    palette.arc(driver, times, 0);
    palette.arc(times, palette.bead("a"), 7);
    // Together with the 3 above, kinds 1 to 8 become +, -, *, /, ==, !=, > and <. Kind 9 shows as
    // ? in the outline.
    for (const int kind : {1, 2, 4, 5, 6, 7, 8, 9}) palette.oldOperator(kind, -1);
    palette.formula("ABS(X1)");
    palette.formula(tooLong);

    const LnkNode* first = read(palette)->next;
    step(contextFor(), 2);

    EXPECT_EQ(outline(),
              "0,0,0.1>x1 * 2.5:0 x1 * 2.5>a:7 a x1 + -1 x1 - -1 x1 / -1 x1 == -1 x1 != -1 x1 > -1 "
              "x1 < -1 ? fabs(x1) " +
                  tooLong);
    EXPECT_EQ(first->type, LnkInternalDriverType);
    // The stored range runs from 0 to 0, yet the maximum is given as 1.
    EXPECT_EQ(LNK_GetDriverMaxAmp(first), 1);
    // The driver moves by 0.1 a step, and x1 * 2.5 turns 0.1 and 0.2 into these values.
    EXPECT_THAT(sceneNode("a").received[7], ElementsAre(0.25f, 0.5f));
}

TEST_F(Reading, TheRevisionDecidesWhatFieldsAndDeletedFlagsMean) {
    Fork palette;
    // At revision 1400 the two words are one mask of 64 fields: 0x5 sets 0 and 2, 0x80000001 sets
    // 32 + 0 and 32 + 31, and the single arc becomes four. At 1500 the second word alone is a
    // signed field number, -2147483647.
    palette.bytesOf(palette.toA).put<std::uint32_t>(36, 0x5).put<std::uint32_t>(40, 0x80000001);
    palette.markDeleted(palette.b);
    palette.bytesOf(palette.toB).put<std::uint32_t>(20, 0x90000000);

    read(palette, 1400);
    // The bead b is marked deleted but still appears, as its flag has no such meaning at this
    // revision.
    EXPECT_EQ(outline(), "d>b:2>a:0>a:2>a:32>a:63 a b");

    read(palette, 1500);
    EXPECT_EQ(outline(), "d>a:-2147483647 a");
    EXPECT_EQ(sceneNode("b").beads.first, nullptr);
}

TEST_F(Reading, ALoopOrAnythingOutsideTheDataGivesNoGraph) {
    const auto withEntry = [](Fork& p, std::int32_t type, std::int32_t offset) {
        return p.table().addEntry(spareKey, type, offset).records();
    };
    const auto withSpareName = [](Fork& p) {
        p.link(p.a, 0, spareKey);
        return p.table();
    };
    // The first five lead back to something the reader has already met; the second does it under a
    // new key, so comparing keys would not reveal it. An offset of 0x7fffffff is the largest in 32
    // signed bits, so adding an object's size to it there would overflow. The final cut keeps 32 +
    // 16 * 9 + 112 = 288 bytes: the table's head, nine entries and 112 bytes after them.
    const std::function<std::string(Fork&)> damages[] = {
        [](Fork& p) { return p.link(p.b, 56, p.a).records(); },
        [&](Fork& p) { return withEntry(p.link(p.b, 56, spareKey), nodeEntry, 0); },
        [](Fork& p) { return p.link(p.toB, 48, p.toA).records(); },
        [](Fork& p) { return p.link(p.toB, 56, p.toB).records(); },
        [](Fork& p) { return p.link(p.a, 72, p.toB).records(); },
        [&](Fork& p) { return withEntry(p.link(p.b, 56, spareKey), nodeEntry, 600); },
        [&](Fork& p) { return withEntry(p.link(p.toB, 48, spareKey), arcEntry, -80); },
        [&](Fork& p) { return withEntry(p.link(p.toB, 72, spareKey), nodeEntry, 0x7fffffff); },
        [&](Fork& p) { return withSpareName(p).addEntry(spareKey, nameEntry, 5000).records(); },
        [&](Fork& p) { return withSpareName(p).add(spareKey, nameEntry, "no end").records(); },
        [&](Fork& p) {
            // Unlike the two names before it, this text lies within the data and is ended. What
            // sets it apart is its length, and both beads share it.
            p.link(p.b, 0, spareKey);
            return withSpareName(p).addText(spareKey, nameEntry, std::string(5000, '1')).records();
        },
        [](Fork&) { return support::KeyTableWriter(90).addData(std::string(143, '\0')).records(); },
        [](Fork& p) { return p.table().records(100).substr(0, 32 + 16 * 9 + 112); },
    };
    int index = 0;
    for (const auto& damage : damages) {
        // A damage writes into the palette it is given, so each one starts from a fresh Fork.
        Fork palette;
        EXPECT_EQ(read(damage(palette)), nullptr) << index++;
    }
}

TEST_F(Reading, MissingAndContradictoryLinksLoseOnlyTheirOwnArcs) {
    const struct {
        Key Fork::*object;
        std::size_t offset;
        Key Fork::*to;
        const char* outline;
    } cases[] = {
        {&Fork::toA, 72, nullptr, "d>?:1>b:2 a b"},   // no target
        {&Fork::toA, 64, nullptr, "d>b:2 a b"},       // no source
        {&Fork::toA, 64, &Fork::b, "d>b:2 a b"},      // not the source that lists it
        {&Fork::toA, 72, &Fork::b, "d>b:1>b:2 a b"},  // not the target that lists it
        {&Fork::toA, 48, nullptr, "d>a:1 a b"},       // an arc that only its target lists
        {&Fork::a, 56, nullptr, "d>a:1>?:2 a"},       // a target beyond the chain's end
    };
    for (const auto& c : cases) {
        Fork palette;
        // A null member pointer stands for the spare key, which has no entry in this table.
        palette.link(palette.*c.object, c.offset, c.to ? palette.*c.to : spareKey);
        ASSERT_TRUE(read(palette)) << c.outline;
        // Running the graph as well shows that an arc with a lost end can be evaluated and not
        // merely listed.
        step(contextFor());
        EXPECT_EQ(outline(), c.outline);
    }
}

TEST_F(Reading, AStoredTypeCannotMakeANodePassForAnArcOrTheGraph) {
    Fork palette;
    // This is the number that marks arcs in the table. Code such as walk casts an object by its
    // type, so a node passing for an arc would be read through the wrong struct.
    palette.bytesOf(palette.a).put<std::uint32_t>(16, 0x12120002);
    palette.bytesOf(palette.b).put<std::uint32_t>(16, 0x12120003);
    read(palette);
    step(contextFor());
    EXPECT_EQ(LNK_findnode(&root, "a")->type, LnkPlainNodeType);
    EXPECT_EQ(LNK_findnode(&root, "b")->type, LnkPlainNodeType);
}

TEST_F(Reading, RunningOutOfMemoryAnywhereLeaksNothing) {
    Fork palette;
    // An old operator at an old revision takes the reader through its conversions too, so their
    // allocations get a turn to fail.
    palette.arc(palette.driver, palette.oldOperator(1, 1), 0);
    // Every pass puts the failure one allocation later, until a whole read and step finishes
    // without reaching it.
    int count = 0;
    do {
        failAllocationAfter(count++);
        if (read(palette, 1400)) step(contextFor());
    } while (failAllocationAfter(-1));
    // A loop that ended at once would have tested next to nothing.
    EXPECT_GT(count, 10);
}

class Editing : public EngineTest {
protected:
    // The tests start from d>a:1>b:2 a b x1 0,1,1 e>b:3. The nodes x1 and 0,1,1 have no arcs yet.
    Editing() {
        Fork palette;
        palette.formula("x1");
        palette.internalDriver(0, 1, 1);
        palette.arc(palette.fileDriver("e"), palette.b, 3);
        graph = read(palette);
    }

    LnkNode* node(const char* name) { return LNK_findnode(&root, name); }

    /// A node by its name, an arc by the names of its ends.
    std::string walk(LnkNode* start) {
        std::string text;
        // The callback captures nothing, so it can be passed as a plain function, and the text
        // reaches it through data. The marks that a traversal makes stay behind, so walking again
        // gives another text unless LNK_Unmark runs in between.
        LNK_traverse(
            start,
            [](LnkHeader* object, void* data) {
                std::string& text = *static_cast<std::string*>(data);
                if (object->type == LnkGraphType) return;
                if (object->type != LnkArcType) {
                    text = text + static_cast<LnkNode*>(object)->name + " ";
                    return;
                }
                const auto* arc = static_cast<LnkArc*>(object);
                text = text + arc->source->name + ">" + arc->target->name + " ";
            },
            &text);
        return text;
    }

    LnkGraph* graph;
};

TEST_F(Editing, ArcsAreJoinedInOrderAndRemovedFromAnywhere) {
    // Refused are a driver as target, a node joined to itself, an unknown name and a missing
    // graph.
    EXPECT_FALSE(LNK_joinname(&root, "a", "d"));
    EXPECT_FALSE(LNK_joinname(&root, "a", "a"));
    EXPECT_FALSE(LNK_joinname(&root, "a", "nobody"));
    EXPECT_FALSE(LNK_joinnode(nullptr, node("a"), node("b")));

    // This is d>b:2. Once x1 is attached it has an arc on either side, so removing it must join
    // its two neighbours.
    LnkArc* middle = node("d")->outgoing.last;
    LnkArc* last = LNK_attachdriver(graph, node("d"), node("x1"));
    LNK_removearc(middle);
    EXPECT_EQ(outline(), "d>a:1>x1:0 a b x1 0,1,1 e>b:3");
    EXPECT_EQ(node("d")->outgoing.count, 2);
    EXPECT_EQ(node("b")->incoming.count, 1);

    LNK_removearc(last);
    // The arc is already out of the graph, and the outline below shows that removing it again
    // changes nothing.
    LNK_removearc(middle);
    // Splits e>b:3: e now leads to x1, and the arc returned leads from x1 to b. Both have field 0,
    // so the 3 is not carried over.
    EXPECT_EQ(LNK_insertnode(graph, node("x1"), node("e")->outgoing.first)->target, node("b"));
    LNK_joinname(&root, "d", "b");
    EXPECT_EQ(outline(), "d>a:1>b:0 a b x1>b:0 0,1,1 e>x1:0");
}

TEST_F(Editing, ARemovedNodeTakesItsArcsAlongEvenWhileTheyAreMarked) {
    LNK_joinname(&root, "b", "x1");
    // Leaves marks on d>b and b>x1, which the removal of b then takes out of the graph before
    // LNK_Unmark runs.
    walk(node("d"));

    LNK_removenode(node("b"));
    // The graph can be passed as a node, but the outline shows that this call removes nothing.
    LNK_removenode(graph);
    LNK_Unmark(&root);

    EXPECT_EQ(outline(), "d>a:1 a x1 0,1,1 e");
    EXPECT_EQ(sceneNode("b").beads.first, nullptr);
    LNK_close(&root);
    EXPECT_EQ(outline(), "");
}

TEST_F(Editing, ADepthFirstWalkFollowsEachArcOnceUntilTheMarksAreCleared) {
    LNK_joinname(&root, "a", "x1");
    LNK_joinname(&root, "b", "x1");
    // A node is followed by all its arcs before the walk goes down the first of them. The node x1
    // comes up twice because two arcs lead to it: arcs are followed once, not nodes.
    const std::string diamond = "d d>a d>b a a>x1 x1 b b>x1 x1 ";

    EXPECT_EQ(walk(node("d")), diamond);
    // The arcs of d are still marked, so they are reported but not followed.
    EXPECT_EQ(walk(node("d")), "d d>a d>b ");
    LNK_Unmark(&root);
    EXPECT_EQ(walk(node("d")), diamond);

    LNK_Unmark(&root);
    LNK_markdelete(node("a"));
    LNK_markdelete(node("b")->outgoing.first);
    // The arc d>a is reported although its deleted target is not, while the deleted arc b>x1 is
    // left out itself.
    EXPECT_EQ(walk(node("d")), "d d>a d>b b ");
    // From the graph the walk lists the nodes and then the arcs, including those marked for
    // deletion.
    EXPECT_EQ(walk(graph), "d a b x1 0,1,1 e d>a d>b a>x1 b>x1 e>b ");
}

TEST_F(Editing, DriversAreListedOnlyWhileTheyDriveSomething) {
    LnkArc* anyArc = node("e")->outgoing.first;
    EXPECT_EQ(LNK_firstdriver(&root), node("d"));
    // The driver 0,1,1 lies between these two but has no outgoing arc, so it is passed over.
    EXPECT_EQ(LNK_nextdriver(node("d")), node("e"));
    EXPECT_EQ(LNK_lastdriver(&root), node("e"));
    EXPECT_EQ(LNK_prevdriver(node("e")), node("d"));
    // For an arc, both directions give the first driver.
    EXPECT_EQ(LNK_nextdriver(anyArc), node("d"));
    EXPECT_EQ(LNK_prevdriver(anyArc), node("d"));

    LNK_markdelete(node("d"));
    EXPECT_EQ(LNK_firstdriver(&root), node("e"));
    LNK_unmarkdelete(node("d"));
    EXPECT_EQ(LNK_firstdriver(&root), node("d"));
}

TEST_F(Editing, RenamingSetsARangeOrAFormula) {
    LnkNode* driver = node("0,1,1");
    // In turn: a step wider than the range, a range without width, a step of zero, no step, and
    // nothing at all.
    for (const char* bad : {"0 , 1 , 2", "1,1,0.5", "0,1,0", "0,1", ""}) {
        EXPECT_FALSE(LNK_rename(driver, bad)) << bad;
    }
    EXPECT_TRUE(LNK_rename(driver, "2 , 10 , 0.5"));
    EXPECT_TRUE(LNK_rename(node("d"), "dial"));
    LNK_joinnode(graph, driver, node("x1"));
    LNK_joinname(&root, "x1", "a");
    LnkDriverContext* context = contextFor(driver);

    step(context);
    EXPECT_TRUE(LNK_rename(node("x1"), "SQR(X1)"));
    step(context);

    EXPECT_EQ(outline(), "dial>a:1>b:2 a b sqr(x1)>a:0 2,10,0.5>sqr(x1):0 e>b:3");
    // The context keeps its place across the renaming: from 2 the first step gives 2.5 through x1,
    // and the second gives 3, which sqr(x1) makes 9.
    EXPECT_THAT(sceneNode("a").received[0], ElementsAre(2.5, 9));
}

}  // namespace
