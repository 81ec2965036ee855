/*
 * Checks how a flight file is walked record by record, from images in memory and from files on
 * disk. Most images come from records(), whose records take 8 bytes each, so the nth record
 * counted from 0 starts at byte 8n. A stream keeps its position between calls, so the checks
 * within a test build on each other and cannot be reordered freely. Opcode 0 stands for the end of
 * the stream.
 */
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "openStream.h"
#include "support/countingMemoryMgr.h"
#include "support/tempDir.h"

namespace {

using support::record;
using testing::ElementsAre;

TEST(Stream, CountsDepthBehindPushesAndPopsButNotPastTheEnd) {
    // Opcode 10 is a push and 11 a pop, and each changes the depth only for the record behind it.
    // 40000 does not fit a signed 16-bit number, so opcodes must be read as unsigned.
    const OpenStream stream(records({10, 19, 40000, 11, 10, 11}));
    std::vector<int> opcodes, depths;
    for (; FLTSTR_OpCode(stream) != 0; FLTSTR_NextRecord(stream)) {
        opcodes.push_back(FLTSTR_OpCode(stream));
        depths.push_back(FLTSTR_Depth(stream));
    }
    EXPECT_THAT(opcodes, ElementsAre(10, 19, 40000, 11, 10, 11));
    EXPECT_THAT(depths, ElementsAre(0, 1, 1, 1, 0, 1));
    EXPECT_EQ(FLTSTR_NextRecord(stream), 0);
    // The last pop has no record behind it, so the depth stays at 1.
    EXPECT_EQ(FLTSTR_Depth(stream), 1);
    EXPECT_EQ(FLTSTR_RecordLength(stream), 0);
    EXPECT_EQ(FLTSTR_ByteOffset(stream), 48u);
}

TEST(Stream, EndsAtARecordThatIsTooShortOrOverrunsTheImage) {
    const auto withLength = [](int length) { return record(5, 8).put<std::uint16_t>(2, length); };
    // Lengths 0 and 3 are shorter than the 4 bytes of opcode and length, and a step of 0 would get
    // nowhere. 9 is one more than the image holds, the fourth image breaks off within the length,
    // and the last has no bytes.
    for (const std::string& bad : {withLength(0).str(), withLength(3).str(), withLength(9).str(),
                                   withLength(8).str().substr(0, 3), std::string()}) {
        const OpenStream later(records({1}) + bad);
        EXPECT_EQ(FLTSTR_SkipToOpCode(later, 5), 0);
        EXPECT_EQ(FLTSTR_ByteOffset(later), 8u);

        const OpenStream first(bad);
        EXPECT_EQ(FLTSTR_OpCode(first), 0);
        EXPECT_EQ(FLTSTR_Version(first), 0);
    }
}

TEST(Stream, SkipsStopOnTheFirstMatchEvenIfItIsTheCurrentRecord) {
    const OpenStream stream(records({1, 2, 5, 4, 5, 5, 2}));
    EXPECT_EQ(FLTSTR_SkipToOpCode(stream, 1), 1);
    EXPECT_EQ(FLTSTR_SkipUntil(stream, 4, 5, 0), 5);
    EXPECT_EQ(FLTSTR_SkipUntil(stream, 4, 5, 0), 5);
    EXPECT_EQ(FLTSTR_ByteOffset(stream), 16u);

    EXPECT_EQ(FLTSTR_SkipToRecord(stream, 5, 32), 5);
    // The record at 16 is already passed, so the stream stays at 32. Offset 42 lies in the record
    // from 40 to 48, and the stream only stops behind it.
    EXPECT_EQ(FLTSTR_SkipToRecord(stream, 5, 16), 0) << "behind the stream";
    EXPECT_EQ(FLTSTR_ByteOffset(stream), 32u);
    EXPECT_EQ(FLTSTR_SkipToRecord(stream, 5, 42), 0) << "inside a record";
    EXPECT_EQ(FLTSTR_ByteOffset(stream), 48u);
    EXPECT_EQ(FLTSTR_SkipUntil(stream, 4, 5, 0), 0);
}

TEST(Stream, SkipsTheRecordsThatBelongToABead) {
    // The result is not the number of records passed: the second case passes 15 and yields 4, and
    // the third passes 49 and yields 0. Behind 122 even a 5 is passed, so the last case runs to
    // the end, where the opcode is 0.
    const struct {
        std::string image;
        int result;
        int stopsAt;
    } cases[] = {
        {records({2, 31, 122, 5, 10, 123, 10}), 3, 10},
        {records({5, 33, 40, 51, 60, 68, 72, 74, 76, 82, 89, 94, 105, 110, 116, 119, 19}), 4, 19},
        {records({2, 49, 73, 10}), 0, 73},
        {records({2, 75}), 0, 75},
        {records({2, 122, 5}), 1, 0},
    };
    for (const auto& c : cases) {
        const OpenStream stream(c.image);
        EXPECT_EQ(FLTSTR_SkipAncillary(stream), c.result);
        EXPECT_EQ(FLTSTR_OpCode(stream), c.stopsAt);
    }
}

TEST(Stream, CopiesZerosForWhatARecordLacks) {
    // The offset counts from behind the 4 header bytes. From offset 1 only "bcd" is left, so
    // asking for 6 bytes yields 3 and three zeros. The record that follows would show up in a copy
    // that ran on.
    const OpenStream stream(record(5, 8).putText(4, "abcd").str() + records({2}));
    const auto copy = [&](std::size_t offset, std::size_t size) {
        std::string buffer(size, '?');
        const std::size_t count = FLTSTR_CopyRecordData(stream, buffer.data(), offset, size);
        EXPECT_EQ(buffer.substr(count), std::string(size - count, '\0'));
        return buffer.substr(0, count);
    };
    EXPECT_EQ(copy(1, 2), "bc");
    EXPECT_EQ(copy(1, 6), "bcd");
    EXPECT_EQ(copy(5, 2), "");
    FLTSTR_SkipToOpCode(stream, 99);
    EXPECT_EQ(copy(0, 2), "");
}

TEST(Stream, ReadsAFileWhole) {
    const support::TempDir dir;
    const std::string image = record(1, 16).put<std::int32_t>(12, 1570).str() + records({2});
    FltStream* stream = FLTSTR_OpenFile(dir.write("a.flt", image).c_str());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(FLTSTR_NextRecord(stream), 2);
    // The version was in the first record and is still known after the stream has moved on.
    EXPECT_EQ(FLTSTR_Version(stream), 1570);
    FLTSTR_Close(stream);
    EXPECT_EQ(FLTSTR_Version(nullptr), 0);
}

TEST(Stream, SaysWhyAFileCannotBeRead) {
    const support::TempDir dir;
    const std::string pipe = dir.path() + "/pipe";
    // An ordinary open of a pipe for reading waits for a writer, and none ever comes here.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The last one, where there is such a file, holds far less than its size says.
    for (const std::string& path : {dir.path() + "/missing", dir.path(), pipe,
                                    std::string("/sys/devices/system/cpu/online")}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(FLTSTR_OpenFile(path.c_str()), nullptr) << path;
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::StartsWith("Opening flight file: "));
    }
}

// First with no room for the image, then with room for the image and none for the stream.
TEST(Stream, SaysNothingWhenThereIsNoMemoryForAFile) {
    const support::TempDir dir;
    const std::string path = dir.write("a.flt", records({1, 2}));
    for (const int allowance : {0, 1}) {
        support::CountingMemoryMgr memory;
        memory.allowance = allowance;
        // Only EXPECT checks stand between here and the restoring call, so a failure cannot leave
        // the default pointing at a manager that has gone out of scope.
        WVMEMMGR_MemoryMgr* original = WVMEMMGR_DefaultMemoryMgr();
        WVMEMMGR_SetDefaultMemoryMgr(&memory);
        testing::internal::CaptureStderr();
        EXPECT_EQ(FLTSTR_OpenFile(path.c_str()), nullptr) << allowance;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << allowance;
        WVMEMMGR_SetDefaultMemoryMgr(original);
        EXPECT_EQ(memory.liveBlocks, 0) << allowance;
    }
}

}  // namespace
