/*
 * Checks the scanners that run along a chain of records, and the table of opcode names. The scans
 * look from behind the given record on, and stop at a zero head.
 */
#include <gtest/gtest.h>

#include "libkxflt/common/opcodeNames.h"
#include "libkxflt/common/scan.h"
#include "support/bytes.h"

namespace {

/// Records of 8 bytes each, and then a zero head.
class Chain {
public:
    Chain(std::initializer_list<int> opcodes) {
        for (const int opcode : opcodes) bytes_ += support::record(opcode, 8).str();
        bytes_.append(4, '\0');
    }

    // An index equal to the number of records gives the zero head.
    char* operator[](int index) { return &bytes_[8 * index]; }

private:
    std::string bytes_;
};

}  // namespace

TEST(Scanners, OnlyExtensionsNest) {
    Chain extensions{21, 21, 22, 2, 22, 22};
    // The 21 at index 1 opens an inner level that the 22 at 2 closes, so the 22 at 4 is the match.
    EXPECT_EQ(wvSkipAhead(extensions[0], 22), extensions[4]);
    Chain attributes{122, 122, 123, 2, 123};
    EXPECT_EQ(wvSkipAhead(attributes[0], 123), attributes[2]);
}

TEST(Scanners, StartBehindTheRecordAndStopAtTheEnd) {
    Chain chain{93, 93, 2, 93, 93};
    EXPECT_EQ(wvSkipPast(chain[0], 93), chain[2]);
    EXPECT_EQ(wvSkipPast(chain[3], 93), chain[5]);
    EXPECT_EQ(wvSkipPast(chain[4], 0), chain[5]);
    EXPECT_EQ(wvSkipAhead(chain[2], 2), chain[5]);
    EXPECT_EQ(wvFindAhead(chain[1], chain[5], 93), chain[3]);
    // The record at the limit is not searched itself.
    EXPECT_EQ(wvFindAhead(chain[1], chain[3], 93), nullptr);
    EXPECT_EQ(wvFindAhead(chain[2], chain[5] + 4, 2), nullptr);
}

TEST(OpcodeNames, CoverTheTableAndNoMore) {
    EXPECT_STREQ(GetOpcodeName(63), "external_ref");
    EXPECT_STREQ(GetOpcodeName(125), "attr_adapter");
    EXPECT_STREQ(GetOpcodeName(126), "Bad opcode number for name");
    EXPECT_STREQ(GetOpcodeName(-1), "Bad opcode number for name");
}
