/*
 * Checks what a frame calls and in which order, first within one process and then with cull and
 * draw in processes of their own. Callbacks on the nodes record what they see: in a global string
 * when all run in this process, and in shared memory when workers run them. Asking for several
 * processes only works before the first allocation, so those tests run their bodies in a child
 * process that starts afresh.
 */
#include <unistd.h>

#include <set>

#include <gtest/gtest.h>

#include "kx/frame.h"
#include "kx/transforms.h"
#include "support/notices.h"
#include "support/scene.h"
#include "toolkit/geometry.h"

namespace {

using support::Scene;
using support::Viewer;

std::string calls;

// Appends the mark and the x translation of the current matrix, so "a7 " means that the
// application stage met a node at x = 7. A Verdict of 1 keeps the traversal out of what lies below
// the node.
template <char Mark, int Verdict = 0>
int note(kxTraverser* traverser, void*) {
    kxMatrix4d toWorld;
    traverser->getMatD(toWorld);
    calls += Mark + std::to_string(static_cast<int>(toWorld[3][0])) + ' ';
    return Verdict;
}

TEST(Frames, TheStagesRunInOrderWithTheMatrixOfEachPath) {
    kxGeode* leaf = geodeOf();
    leaf->setTravFuncs(KxTraversalApplication, note<'a'>, nullptr);
    leaf->setTravFuncs(KxTraversalDraw, note<'d'>, nullptr);
    kxGroup* undrawn = with(kxNewSCS(kxMatrix::translation(2, 0, 0)), {leaf});
    undrawn->setTravMask(KxTraversalDraw, 0);
    kxGroup* pruned = with(kxNewGroup(), {leaf});
    for (const int which : {KxTraversalApplication, KxTraversalCull, KxTraversalDraw}) {
        pruned->setTravFuncs(which, note<'!', 1>, nullptr);
    }
    // Scales first and then moves, so x becomes 3x + 1. The root's children are therefore at 1,
    // and the leaf below undrawn, which moves it by 2, is at 7.
    const kxMatrix top = kxMatrix::scale(3, 3, 3) * kxMatrix::translation(1, 0, 0);
    const Scene scene(with(kxNewSCS(top), {leaf, undrawn, pruned}));
    scene.root()->setTravFuncs(KxTraversalCull, note<'('>, note<')'>);
    leaf->setTravFuncs(KxTraversalCull, note<'c'>, nullptr);

    const int frame = kxGetFrameCount();
    const double time = kxGetFrameTimeStamp();
    {
        Viewer viewer(scene.root());
        (new kxChannel(viewer.pipe()))->setScene(scene.root());
        viewer.runFrames(1);
    }
    // Two channels show the scene, so each stage runs twice before the next begins. The root's own
    // callbacks see 0 because its matrix is not yet applied, and the draw mask of undrawn keeps
    // out a d7.
    EXPECT_EQ(calls, "a1 a7 !1 a1 a7 !1 (0 c1 c7 !1 )0 (0 c1 c7 !1 )0 d1 !1 d1 !1 ");
    EXPECT_EQ(kxGetFrameCount(), frame + 1);
    EXPECT_EQ(kxGetFrameTimeStamp(), time + 1.0 / 60);

    calls.clear();
    kxFrame();
    EXPECT_EQ(calls, "") << "the pipe is gone";
}

/// Runs `body` in a fresh process that has asked for the shared arena.
template <class Body>
void withSeveralProcesses(Body body) {
    // The threadsafe style runs the program again for the child. A mere fork would inherit earlier
    // allocations, after which kxMultiprocess refuses.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [&] {
        EXPECT_TRUE(kxMultiprocess());
        body();
        // Failed expectations in the child do not reach the parent by themselves, so the exit code
        // carries them.
        std::exit(testing::Test::HasFailure());
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

// Leaves a new node, named after what this process sees, in the group that its pipe carries.
int report(kxTraverser* traverser, void*) {
    kxGroup* witness = kxNewGroup();
    witness->setName(traverser->getNode()->getName() + std::to_string(kxGetFrameCount()));
    // arrayOf takes its memory from the shared arena, so the parent can read the process number
    // that a worker stores here.
    witness->setUserData(arrayOf({getpid()}));
    static_cast<kxGroup*>(kxGetCurPipe()->getUserData())->addChild(witness);
    return 0;
}

TEST(ProcessesDeathTest, ObjectsMadeBeforeOrAfterTheForkAreSeenOnBothSides) {
    withSeveralProcesses([] {
        const Scene scene(kxNewGroup());
        Viewer viewers[] = {Viewer(scene.root()), Viewer(scene.root())};
        for (const Viewer& viewer : viewers) viewer.pipe()->setUserData(kxNewGroup());

        const std::string names[] = {"a node from before the fork ", "a node from after the fork "};
        for (const std::string& name : names) {
            kxGroup* node = kxNewGroup();
            node->setName(name);
            node->setTravFuncs(KxTraversalCull, report, nullptr);
            node->setTravFuncs(KxTraversalDraw, report, nullptr);
            viewers[0].channel()->setScene(node);
            viewers[1].channel()->setScene(node);
            static_cast<kxGroup*>(scene.root())->addChild(node);
            kxFrame();
        }

        std::set<pid_t> processes{getpid()};
        for (const Viewer& viewer : viewers) {
            const auto* reports = static_cast<kxGroup*>(viewer.pipe()->getUserData());
            ASSERT_EQ(reports->getNumChildren(), 4);
            for (int i = 0; i < 4; ++i) {
                // Reports 0 and 1 come from the cull and draw of frame 1, reports 2 and 3 from
                // those of frame 2.
                EXPECT_EQ(reports->getChild(i)->getName(),
                          names[i / 2] + std::to_string(1 + i / 2));
                processes.insert(*static_cast<pid_t*>(reports->getChild(i)->getUserData()));
            }
        }
        // This process, and a cull and a draw process for each of the two pipes, which serve both
        // frames.
        EXPECT_EQ(processes.size(), 5u);
    });
}

TEST(ProcessesDeathTest, AWorkerKnowsTheClassesAndSlotsThatAreFirstUsedAfterItsFork) {
    withSeveralProcesses([] {
        const Scene scene(kxNewGroup());
        Viewer viewer(scene.root());
        const auto cullNewNode = [&](kxNode* node, kxNodeTravFunc check) {
            node->setTravFuncs(KxTraversalCull, check, nullptr);
            static_cast<kxGroup*>(scene.root())->addChild(node);
            viewer.runFrames(1);
            EXPECT_STREQ(node->getName(), "known");
        };
        // The first frame forks the worker, so that the class and the slots used below are new to
        // it.
        viewer.runFrames(1);

        cullNewNode(kxNewDCS(), [](kxTraverser* traverser, void*) {
            if (auto* transform = kx::cast<kxSCS>(traverser->getNode()))
                transform->setName("known");
            return 0;
        });

        // Uses up a slot in this process alone. A worker that numbered slots for itself would then
        // look for "second" in the wrong one.
        getNamedUserDataSlot("first");
        kxNode* marked = kxNewGroup();
        marked->setUserData(getNamedUserDataSlot("second"), arrayOf({1}));
        cullNewNode(marked, [](kxTraverser* traverser, void*) {
            kxNode* node = traverser->getNode();
            if (node->getUserData(getNamedUserDataSlot("second"))) node->setName("known");
            return 0;
        });
    });
}

TEST(ProcessesDeathTest, AWorkerThatDiesIsReportedAndReplaced) {
    withSeveralProcesses([] {
        const support::Notices notices;
        const Scene scene(kxNewGroup());
        const auto dieOnce = [](kxTraverser* traverser, void*) {
            // Ends the worker at once, without the exit handlers it inherited. The replacement
            // must not cull frame 1 again, or it would die as well and the count below would
            // exceed 1.
            if (kxGetFrameCount() == 1) _exit(1);
            traverser->getNode()->setName("culled");
            return 0;
        };
        scene.root()->setTravFuncs(KxTraversalCull, dieOnce, nullptr);
        Viewer(scene.root()).runFrames(2);
        EXPECT_EQ(notices.count("has died"), 1);
        EXPECT_STREQ(scene.root()->getName(), "culled");
    });
}

TEST(Processes, CannotBeAskedForAfterTheFirstAllocation) {
    const Scene scene(kxNewGroup());
    EXPECT_FALSE(kxMultiprocess());
}

}  // namespace
