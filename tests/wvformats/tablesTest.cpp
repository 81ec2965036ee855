/*
 * Checks the two tables that are read from runs of records: vertices found by byte offset, and
 * values found by key and type. Each test builds a run in memory, puts another record behind it,
 * and lets the reader take the run from an OpenStream. The stream must then stand on that other
 * record, which shows where the reader stopped. Damaged and shortened runs must give zeros, null
 * or cut sizes instead of bytes from outside.
 */
#include <limits>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "openStream.h"
#include "support/keyTableWriter.h"
#include "wvformats/fltkeytable.h"
#include "wvformats/fltvertexpool.h"

namespace {

using support::BigEndianBytes;
using support::KeyTableWriter;
using support::record;
using testing::ElementsAre;

/// Behind the position come the floats 1, 2, 3 and so on, as far as the record goes.
std::string vertexRecord(int opcode, std::size_t length) {
    BigEndianBytes bytes = record(opcode, length);
    bytes.put<std::uint16_t>(4, 7).put<std::uint16_t>(6, 0x1000);
    // The opcode serves as x, so that a vertex found at a wrong offset gives itself away. The
    // three doubles end at byte 32, where the floats begin; a length of 40 has room for two.
    bytes.put<std::array<double, 3>>(8, {1.0 * opcode, -2, 0.5});
    for (std::size_t i = 0; 32 + 4 * i < length; ++i) bytes.put<float>(32 + 4 * i, i + 1.0f);
    return bytes.str();
}

TEST(VertexPool, FindsEachKindOfVertexByItsOffset) {
    const std::string vertices = vertexRecord(68, 40) + vertexRecord(69, 56) +
                                 vertexRecord(71, 44) + vertexRecord(70, 64) + vertexRecord(69, 32);
    // Offsets start at 8 and grow by the record lengths: 8 + 40 = 48, + 56 = 104, + 44 = 148, + 64
    // = 212. The last record has only 32 bytes, so its opcode still says that it has a normal, but
    // the normal is zero.
    const struct {
        int offset;
        double x;
        bool hasNormal, hasUv;
        std::array<float, 3> normal;
        std::array<float, 2> uv;
    } expected[] = {
        {8, 68, false, false, {}, {}},      {48, 69, true, false, {1, 2, 3}, {}},
        {104, 71, false, true, {}, {1, 2}}, {148, 70, true, true, {1, 2, 3}, {4, 5}},
        {212, 69, true, false, {}, {}},
    };
    // Neither a header of 20 bytes nor a missing one shifts the offsets; the first vertex is at 8
    // both times.
    for (const std::string& header : {record(67, 20).str(), std::string()}) {
        // The pool ends at the 10, so the 68 behind it is not a part of it.
        const OpenStream stream(header + vertices + records({10, 68}));
        FLTVP_FltVertexPool* pool = FLTVP_ReadVertexPool(stream);
        EXPECT_EQ(FLTSTR_OpCode(stream), 10);
        for (const auto& e : expected) {
            const FltVertex* vertex = FLTVP_GetVertex(pool, e.offset);
            ASSERT_NE(vertex, nullptr) << e.offset;
            EXPECT_EQ(vertex->colorNameIndex, 7);
            EXPECT_EQ(vertex->flags, 0x1000);
            EXPECT_THAT(vertex->position, ElementsAre(e.x, -2, 0.5));
            EXPECT_EQ(vertex->hasNormal, e.hasNormal);
            EXPECT_EQ(vertex->hasUv, e.hasUv);
            EXPECT_EQ(vertex->normal, e.normal);
            EXPECT_EQ(vertex->uv, e.uv);
        }
        // In turn: before the first vertex, inside the one at 48, just behind the last (212 + 32),
        // a huge offset whose low bits are those of the valid 8, and a negative one.
        for (const int offset : {0, 50, 244, (1 << 30) + 8, std::numeric_limits<int>::min()}) {
            EXPECT_EQ(FLTVP_GetVertex(pool, offset), nullptr) << offset;
        }
        FLTVP_FltVertexPoolFree(pool);
    }
}

// The position, the normal and the texture coordinates are each read a number at a time.
TEST(VertexPool, AShortRecordKeepsEveryByteThatItHolds) {
    // Whatever is cut off counts as zero: 24 bytes hold x and y and leave z at 0, and 36 bytes
    // hold one float behind the position. That float is the first of the normal for 69 but the
    // first texture coordinate for 71.
    const struct {
        const char* name;
        std::string record;
        std::array<double, 3> position;
        std::array<float, 3> normal;
        std::array<float, 2> uv;
    } cases[] = {
        {"68 to y", record(68, 24).put<double>(8, 9).put<double>(16, -3).str(), {9, -3, 0}, {}, {}},
        {"69 to i", record(69, 36).put<double>(8, 9).put<float>(32, 0.5f).str(), {9}, {0.5f}, {}},
        {"71 to u", record(71, 36).put<double>(8, 9).put<float>(32, 0.25f).str(), {9}, {}, {0.25f}},
        // 9 and 0.5 have zeros in all but their first two bytes.
        {"68 into x", cut(record(68, 16).put<double>(8, 9), 12).str(), {9}, {}, {}},
        {"69 into i",
         cut(record(69, 36).put<double>(8, 9).put<float>(32, 0.5f), 34).str(),
         {9},
         {0.5f},
         {}},
    };
    for (const auto& c : cases) {
        const OpenStream stream(c.record + records({10}));
        FLTVP_FltVertexPool* pool = FLTVP_ReadVertexPool(stream);
        const FltVertex* vertex = FLTVP_GetVertex(pool, 8);
        ASSERT_NE(vertex, nullptr) << c.name;
        EXPECT_EQ(vertex->position, c.position) << c.name;
        EXPECT_EQ(vertex->normal, c.normal) << c.name;
        EXPECT_EQ(vertex->uv, c.uv) << c.name;
        FLTVP_FltVertexPoolFree(pool);
    }
}

/// Reads a run that is followed by another record.
struct KeyTable {
    explicit KeyTable(const std::string& run) {
        // The stream and its image are gone when the constructor ends, while the table goes on
        // being used, so it must not point into them.
        const OpenStream stream(run + record(10, 200).str());
        testing::internal::CaptureStdout();
        table.reset(FLTKEY_ReadKeyTable(stream, 116));
        printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(FLTSTR_OpCode(stream), 10);
    }

    const char* value(std::uint64_t key, int type = 0) const {
        return FLTKEY_ValueForKey(table.get(), key, type);
    }

    // The deleter is a plain function pointer, so it has to be given here even though the table is
    // only read later.
    std::unique_ptr<FLTKEY_KeyTable, void (*)(FLTKEY_KeyTable*)> table{nullptr,
                                                                       FLTKEY_FreeKeyTable};
    std::string printed;
};

TEST(KeyTable, JoinsEntriesAndDataFromSeveralRecords) {
    KeyTableWriter writer(116);
    for (int key = 0; key < 9000; ++key) writer.addText(key, 0, std::to_string(key));
    // Both values share a key whose top bit is set and are told apart by type alone, one of them
    // negative.
    writer.addText(1ull << 63, -1, "negative").addText(1ull << 63, 1, "positive");

    const KeyTable keys(writer.catRecords(1001));
    EXPECT_EQ(keys.printed, "");
    EXPECT_EQ(FLTKEY_NumKeys(keys.table.get()), 9002);
    for (int key = 0; key < 9000; ++key) ASSERT_STREQ(keys.value(key), std::to_string(key).c_str());
    EXPECT_STREQ(keys.value(1ull << 63, -1), "negative");
    EXPECT_STREQ(keys.value(1ull << 63, 1), "positive");
    EXPECT_EQ(keys.value(5, 1), nullptr);
    EXPECT_EQ(keys.value(9000), nullptr);
}

TEST(KeyTable, ValuesStayInsideTheDataBlock) {
    // Key 0 has six bytes without a terminator, so its text must end with the block; from byte 3
    // on it reads "end". Offset 6 is the first one behind the data, and -1 lies before it.
    const KeyTable keys(
        KeyTableWriter(116).add(0, 0, "no end").addEntry(1, 0, 6).addEntry(2, 0, -1).catRecords());
    EXPECT_EQ(wv::valueForKey(keys.table.get(), 0, 0).text({3}), "end");
    EXPECT_EQ(keys.value(1), nullptr);
    EXPECT_EQ(keys.value(2), nullptr);
}

TEST(KeyTable, WrongFiguresAreReportedAndCutToTheBytesThatAreThere) {
    // A header of 64 bytes, a data record of 16, and 200 bytes behind the run.
    const std::string run = KeyTableWriter(116).addText(0, 0, "abc").catRecords();
    // These are byte offsets into the run. The data record starts at 64, so 72 is its byte 8.
    constexpr int total = 12, dataSize = 16, byteCount = 72, huge = 0x7fffffff;
    // The text and its terminator make 4 data bytes. Figures that are too large are cut to 80 = 64
    // + 16, the run without the 200 bytes behind it, and negative ones to 0. A wrong key count
    // prints nothing; the message comes when data size and byte count disagree, and a wrong byte
    // count leaves the 4 bytes as they are.
    const struct {
        int field, value;
        int numKeys, dataBytes;
        bool mismatch;
    } cases[] = {
        {total, 10, 10, 4, false},     {total, huge, 80, 4, false},   {total, -1, 0, 4, false},
        {dataSize, 3, 1, 3, true},     {dataSize, huge, 1, 80, true}, {dataSize, -1, 1, 0, true},
        {byteCount, huge, 1, 4, true}, {byteCount, -4, 1, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.field);
        const KeyTable keys(
            BigEndianBytes().addBytes(run).put<std::int32_t>(c.field, c.value).str());
        EXPECT_EQ(FLTKEY_NumKeys(keys.table.get()), c.numKeys);
        EXPECT_EQ(keys.table->dataSize, c.dataBytes);
        EXPECT_EQ(keys.printed, c.mismatch ? "KEYDATA -> KEYTABLE mismatch\n" : "");
    }
}

}  // namespace
