// Exceptions, memory managers and progress reports.
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "support/countingMemoryMgr.h"
#include "wvessential/wvarray.h"
#include "wvessential/wvexception.h"
#include "wvessential/wvreporter.h"

namespace {

/// A raise with code 0 returns only when no scope is open.
void expectNoOpenScope() {
    // With a scope still open this would jump there, and the check below would not be reached.
    WVEXCP_Throw(0, nullptr, "", 0);
    EXPECT_EQ(_wvexcp_code, 0);
}

TEST(Exceptions, ARaiseReachesTheInnermostScopeThatIsStillOpen) {
    int quiet = -1;
    int inner = -1;
    int zero = -1;
    const int outer = wv::attempt([&] {
        quiet = wv::attempt([] {});
        inner = wv::attempt([] { wv::raise(4, "inner"); });
        // setjmp returns 1 for a longjmp with 0, so even code 0 cannot be mistaken for a body that
        // ended normally.
        zero = wv::attempt([] { WVEXCP_Throw(0, nullptr, "", 0); });
        wv::raise(5, "outer");
    });
    EXPECT_EQ(quiet, 0);
    EXPECT_EQ(inner, 4);
    EXPECT_EQ(zero, 1);
    EXPECT_EQ(outer, 5);
    EXPECT_STREQ(_wvexcp_desc, "outer");
    EXPECT_EQ(_wvexcp_caught, 1);
    WVEXCP_PopStack();
    expectNoOpenScope();
}

// Opens one scope for each level, with a clean-up of its own, and raises or returns at the bottom.
// Without a raise the result counts the levels: depth 3 gives 0 + 1 + 1 + 1.
int descend(int depth, bool raises, int& cleanUps) {
    if (depth == 0 && raises) wv::raise(7, "deep");
    if (depth == 0) return 0;
    return wv::finally([&] { return descend(depth - 1, raises, cleanUps) + 1; },
                       [&] { ++cleanUps; });
}

TEST(Exceptions, ScopesNestToAnyDepthAndCleanUpOnceOnEitherPath) {
    int cleanUps = 0;
    EXPECT_EQ(descend(100, false, cleanUps), 100);
    EXPECT_EQ(cleanUps, 100);
    EXPECT_EQ(wv::attempt([&] { descend(100, true, cleanUps); }), 7);
    // The raise passes through all 100 scopes, which adds 100 to the count so far. The onRaise
    // below adds nothing, since its body ends normally.
    EXPECT_EQ(cleanUps, 200);
    wv::onRaise([] {}, [&] { ++cleanUps; });
    EXPECT_EQ(cleanUps, 200);
    expectNoOpenScope();
}

TEST(Exceptions, ACleanUpMayHandleExceptionsOfItsOwn) {
    // Raises and handles 9 while 2 is still on its way out. Both use the same global description,
    // so the first one has to be kept across the clean-up or "aside" would replace it.
    const auto cleanUp = [] { (void)wv::attempt([] { wv::raise(9, "aside"); }); };
    EXPECT_EQ(wv::attempt([&] { wv::onRaise([] { wv::raise(2, "first"); }, cleanUp); }), 2);
    EXPECT_STREQ(_wvexcp_desc, "first");
}

/// A scope written by hand, which accepts nothing.
void passOn(int line, void (*body)()) {
    WVEXCP_PushStack();
    // Set before setjmp, so it is still 1 when the body returns normally and the scope is just
    // popped. After a raise it has to read 0, which leads to the rethrow.
    _wvexcp_caught = 1;
    if (setjmp(_wvexcp_jmpbuf) == 0) body();
    if (!_wvexcp_caught) WVEXCP_ReThrow(_wvexcp_code, _wvexcp_desc, "scope.c", line);
    WVEXCP_PopStack();
}

TEST(ExceptionsDeathTest, AnUnhandledOneReportsItsOwnTrailAndExitsWithItsCode) {
    // Leaves a handled exception behind, which must not turn up in the trail below.
    EXPECT_EQ(wv::attempt([] { wv::raise(1, "handled earlier"); }), 1);
    const auto body = [] { passOn(20, [] { WVEXCP_Throw(3, "tinerr_abort", "tin.c", 10); }); };
    EXPECT_EXIT(passOn(30, body), testing::ExitedWithCode(3),
                testing::Eq("Unhandled exception 3 raised in tin.c at line 10\n"
                            "   tinerr_abort\n"
                            "\t re-raised in scope.c at line 20;\n"
                            "\t re-raised in scope.c at line 30;\n"));
    EXPECT_EXIT(wv::raise(4, nullptr), testing::ExitedWithCode(4),
                "^Unhandled exception 4 raised in .*servicesTest.cpp at line [0-9]+\n$");
}

TEST(MemoryMgrDeathTest, ANullManagerIsTheDefaultOfTheMoment) {
    WVMEMMGR_MemoryMgr* original = WVMEMMGR_DefaultMemoryMgr();
    // Made under the original default, but with a null manager. The append below therefore
    // allocates from the default set by then.
    IntArray array = IntArray::empty(nullptr);
    support::CountingMemoryMgr memory;
    WVMEMMGR_SetDefaultMemoryMgr(&memory);
    array.append(1);
    EXPECT_EQ(memory.liveBlocks, 1);
    // Has to come before the default changes again, because the block must go back to the manager
    // it came from.
    array.purge();
    EXPECT_DEATH(WVMEMMGR_Realloc(nullptr, nullptr, 1), "memmgr->reallocate");
    WVMEMMGR_SetDefaultMemoryMgr(nullptr);
    EXPECT_DEATH(WVMEMMGR_Alloc(nullptr, 1), "`memmgr'");

    // Without this, later tests in the same process would have no default manager.
    WVMEMMGR_SetDefaultMemoryMgr(original);
    auto* block = static_cast<char*>(WVMEMMGR_Alloc(nullptr, 1));
    block[0] = 'x';
    block = static_cast<char*>(WVMEMMGR_Realloc(nullptr, block, 1000));
    block[999] = 'y';
    EXPECT_EQ(block[0], 'x');
    WVMEMMGR_Free(nullptr, block);
}

TEST(Reporter, HearsOfEachChangeAndCanStopTheWork) {
    using Reports = std::vector<std::pair<int, int>>;
    Reports reports;
    WVRPT_Reporter reporter{};
    reporter.client = &reports;
    reporter.report = [](WVRPT_Reporter* self) -> int {
        static_cast<Reports*>(self->client)->emplace_back(self->lastPercent, self->percent);
        // Answers 1 to go on and 0 to stop, so 10 goes on and 50 stops.
        return self->percent < 50;
    };
    reporter.release = [](WVRPT_Reporter* self) { self->client = nullptr; };

    EXPECT_EQ(WVRPT_BeginProgressReport(&reporter, "task"), 1);
    EXPECT_EQ(WVRPT_UpdateProgressReport(&reporter, 10), 1);
    EXPECT_EQ(WVRPT_UpdateProgressReport(&reporter, 50), 0);
    // The percentage is unchanged, so report is not called and the answer is 1. A request to stop
    // is not repeated here, so a caller has to act on the first 0.
    EXPECT_EQ(WVRPT_UpdateProgressReport(&reporter, 50), 1);
    // Beginning leaves lastPercent at 100, so the update to 10 still sees 100, and the update to
    // 50 sees 10.
    EXPECT_EQ(reports, (Reports{{100, 0}, {100, 10}, {10, 50}}));
    WVRPT_FreeReporter(&reporter);
    EXPECT_EQ(reporter.client, nullptr);

    EXPECT_EQ(WVRPT_BeginProgressReport(nullptr, "task"), 1);
    EXPECT_EQ(WVRPT_UpdateProgressReport(nullptr, 5), 1);
}

TEST(Reporter, TheStandardOnePrintsATitleAndThenOverwritesOneLine) {
    WVRPT_Reporter* reporter = WVRPT_StdoutReporter();
    testing::internal::CaptureStdout();
    WVRPT_BeginProgressReport(reporter, "Computing normals");
    WVRPT_UpdateProgressReport(reporter, 42);
    // Prints nothing more, as 42 has already been shown.
    WVRPT_ReportProgress(reporter);
    WVRPT_SetPrefix(reporter, "tin:");
    WVRPT_BeginProgressReport(reporter, "Next");
    WVRPT_SetPrefix(reporter, nullptr);
    // The prefix goes in front of the title but not of the percentages. These end in a carriage
    // return, so the next output starts on the same line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\tComputing normals...\n\t\t  0%\r\t\t 42%\rtin:\tNext...\n\t\t  0%\r");
}

}  // namespace
