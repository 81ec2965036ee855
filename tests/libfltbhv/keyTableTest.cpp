/*
 * Writes key tables as records, changes single numbers in them and checks what fltKeyTableRead
 * accepts and fltKeyTableFind returns. The patches rely on the layout of the table's head: the
 * number of entries at byte 12, the data size at 16, and entries of 16 bytes from 32 on, each with
 * its offset in the last four.
 */
#include <memory>

#include "fakeScene.h"
#include "libkxflt/common/keyTable.h"
#include "support/keyTableWriter.h"

namespace {

using support::BigEndianBytes;
using support::KeyTableWriter;
using KeyTable = EngineTest;
using Table = std::unique_ptr<fltKeyTable, decltype(&fltKeyTableClose)>;

// The image is gone when this returns, so the table must hold its own copy of the data. The zero
// bytes give the reader a record head to stop at.
Table readTable(const std::string& records) {
    const std::string image = records + std::string(4, '\0');
    return {fltKeyTableRead(image.data()), fltKeyTableClose};
}

std::string patched(const std::string& records, std::size_t offset, std::int32_t value) {
    return BigEndianBytes().addBytes(records).put<std::int32_t>(offset, value).str();
}

/// A header of 48 bytes, then two data records of 16 and 14.
std::string oneEntry() {
    // The six bytes of hello and its end are split into 4 + 2, with 12 bytes ahead of them in each
    // record.
    return KeyTableWriter(93).addText(1, 0, "hello").records(4);
}

TEST_F(KeyTable, FindsEntriesByKeyAndTypeWhateverTheirOrderAndRecords) {
    const std::uint64_t huge = 0x8000000000000001;
    KeyTableWriter writer(93);
    writer.addText(huge, 0, "huge").addText(7, 4, "four").addText(7, 1, "one");
    writer.addText(7, -1, "negative").addText(2, 0, "small");

    const Table table = readTable(writer.records(3));

    ASSERT_TRUE(table);
    EXPECT_STREQ(fltKeyTableFind(table.get(), huge, 0), "huge");
    EXPECT_STREQ(fltKeyTableFind(table.get(), 7, 4), "four");
    EXPECT_STREQ(fltKeyTableFind(table.get(), 7, 1), "one");
    EXPECT_STREQ(fltKeyTableFind(table.get(), 7, -1), "negative");
    EXPECT_STREQ(fltKeyTableFind(table.get(), 2, 0), "small");
    EXPECT_EQ(fltKeyTableFind(table.get(), 7, 0), nullptr);
    // Entries are ordered by key and then by signed type, so -1 comes before 1 and 4. The keys
    // compare as unsigned: as a signed number, huge would come first.
    EXPECT_EQ(table->entries[1].type, -1);
    EXPECT_EQ(table->entries[4].key, huge);
}

TEST_F(KeyTable, DataThatDoesNotAddUpGivesNoTable) {
    // The records hold exactly 6 bytes, so one less is refused just as one more is.
    for (const std::int32_t size : {5, 7, -1, 0x7fffffff}) {
        EXPECT_FALSE(readTable(patched(oneEntry(), 16, size))) << size;
    }
    EXPECT_FALSE(readTable(oneEntry().insert(48 + 16, support::record(2, 4).str())))
        << "another record ends the run";
    // With 1000 bytes claimed by the first record and 2 in the second, the total of 1002 agrees.
    // Only a check against the record's own length finds this.
    EXPECT_FALSE(readTable(patched(patched(oneEntry(), 16, 1002), 48 + 8, 1000)))
        << "a record cannot give more bytes than it holds";
}

TEST_F(KeyTable, CountsAndOffsetsStayWithinWhatTheRecordsHold) {
    EXPECT_EQ(readTable(patched(oneEntry(), 12, 1 << 30))->numEntries, 1);
    EXPECT_EQ(readTable(patched(oneEntry(), 12, -5))->numEntries, 0);
    EXPECT_EQ(fltKeyTableFind(readTable(support::record(93, 4).str()).get(), 0, 0), nullptr);
    // The data bytes are 0 to 5, so 6 is the first offset outside.
    for (const std::int32_t offset : {-1, 6, 1 << 30}) {
        EXPECT_EQ(fltKeyTableFind(readTable(patched(oneEntry(), 44, offset)).get(), 1, 0), nullptr);
    }

    // The text is stored without its end, so the table has to supply a zero after the data.
    const Table unended = readTable(KeyTableWriter(93).add(1, 0, "abc").records());
    EXPECT_STREQ(fltKeyTableFind(unended.get(), 1, 0), "abc");
}

TEST_F(KeyTable, TheCloseCallbackCanStillUseTheData) {
    // The callback is a plain function pointer and cannot capture, hence the static.
    static std::string seen;
    Table table = readTable(oneEntry());
    fltKeyTableRoot(table.get(), fltGetKeyTableData(table.get()),
                    [](void* data) { seen = static_cast<char*>(data); });

    table.reset();

    EXPECT_EQ(seen, "hello");
}

}  // namespace
