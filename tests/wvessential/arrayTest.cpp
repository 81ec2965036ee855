/*
 * Exercises the growable arrays together with their searching and sorting. An array keeps its free
 * room as a gap that can lie between two parts of its elements, so the tests mix insertions with
 * reads, copies, sorts and searches, and the random test holds each step against a std::vector.
 * The helpers build arrays by value and read them through iterators. Nothing frees such an array
 * by itself, so a test has to purge it, often through drain.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include <gmock/gmock.h>

#include "support/countingMemoryMgr.h"
#include "wvessential/wvarray.h"

namespace {

using testing::ElementsAre;

// The array is returned by value along with its block, which the caller has to purge. A null
// manager stands for the default one.
template <class A>
A arrayOf(std::initializer_list<typename A::Element> elements,
          WVMEMMGR_MemoryMgr* memmgr = nullptr) {
    A array = A::empty(memmgr);
    for (const auto element : elements) array.append(element);
    return array;
}

template <class A>
std::vector<typename A::Element> contents(const A& array) {
    return {array.begin(), array.end()};
}

/// The contents, for the last look at an array.
template <class A>
std::vector<typename A::Element> drain(A& array) {
    auto elements = contents(array);
    array.purge();
    return elements;
}

TEST(Array, RandomEditsAgreeWithAVector) {
    support::CountingMemoryMgr memory;
    std::mt19937 random(1);
    const auto upTo = [&](int last) { return static_cast<int>(random() % (last + 1)); };
    LongArray* array = LongArrayNew(&memory);
    LongArray* spare = LongArrayNew(&memory);
    std::vector<long> model;

    for (long value = 0; value < 5000; ++value) {
        const int size = static_cast<int>(model.size());
        const int pos = upTo(size);
        // Keeps the range inside the array: with size 10 and pos 9, the count is at most 1.
        const int count = std::min(upTo(3), size - pos);
        switch (upTo(9)) {
            case 0:
                LongArrayDelete(array, pos, count);
                model.erase(model.begin() + pos, model.begin() + pos + count);
                break;
            case 1:
                if (pos == size) break;
                ASSERT_EQ(LongArrayRemove(array, pos), model[pos]);
                model.erase(model.begin() + pos);
                break;
            case 2:
                // The new length is from 5 less to 3 more than the old one, but not below 0. The
                // model fills new places with value, so the loop below sets the same places in the
                // array; after shrinking it does not run.
                model.resize(std::max(0, size + upTo(8) - 5), value);
                LongArrayResize(array, model.size());
                for (int i = size; i < LongArrayLength(array); ++i) LongArraySet(array, i, value);
                break;
            case 3:
                // After the swap the edits go on in the copy, and the next copy overwrites the old
                // array. If the two shared a block, the model would soon disagree.
                LongArrayBeCopyOf(spare, array);
                std::swap(array, spare);
                break;
            case 4:
                // The elements have to lie in one run here, so a gap between them must be closed
                // first.
                ASSERT_TRUE(std::equal(model.begin(), model.end(), LongArrayData(array)));
                break;
            case 5:
                ASSERT_EQ(LongArrayAppend(array, value), size);
                model.push_back(value);
                break;
            default: LongArrayInsert(array, pos, value); model.insert(model.begin() + pos, value);
        }
        ASSERT_EQ(LongArrayLength(array), static_cast<int>(model.size()));
        if (value % 16 == 0) {
            ASSERT_EQ(contents(*array), model);
        }
    }
    LongArray* copy = LongArrayCopy(array);
    EXPECT_EQ(contents(*copy), model);
    // Three arrays with two blocks each: the array itself and its elements.
    EXPECT_EQ(memory.liveBlocks, 6);
    for (LongArray* each : {array, spare, copy}) LongArrayFree(each);
    EXPECT_EQ(memory.liveBlocks, 0);
}

TEST(Array, TheBlockDoublesAndOnlyTheSmallerPartMoves) {
    IntArray array = IntArray::empty(nullptr);
    EXPECT_EQ(IntArrayData(&array), nullptr);
    for (int i = 0; i < 16; ++i) array.append(i);
    EXPECT_EQ(array.capacity, 16U);

    // The full block doubles. -1 goes to its front and the 16 old elements to its end, which
    // leaves places 1 to 15 free.
    IntArrayInsert(&array, 0, -1);
    EXPECT_EQ(array.capacity, 32U);
    const int* block = static_cast<int*>(array.data);
    EXPECT_EQ(IntArrayGetRef(&array, 0), block);
    EXPECT_EQ(IntArrayGetRef(&array, 1), block + 16);
    // Closing the gap moves the single element in front of it up to place 15 and leaves the 16
    // behind it where they are.
    EXPECT_EQ(IntArrayData(&array), block + 15);

    IntArrayResize(&array, 100);
    EXPECT_EQ(array.capacity, 128U);
    EXPECT_EQ(IntArrayGet(&array, 16), 15);
    IntArrayPurge(&array);
}

TEST(ArrayDeathTest, MisuseFailsAnAssertionThatSaysWhatAndWhere) {
    support::CountingMemoryMgr memory;
    // EXPECT_DEATH runs its statement in a child process, so this array keeps its two elements
    // throughout and still has to be purged at the end.
    IntArray array = arrayOf<IntArray>({1, 2}, &memory);
    EXPECT_DEATH(IntArrayGet(&array, 2), "wvarray.h:[0-9]+: IntArray: .*pos < array->length");
    EXPECT_DEATH(IntArraySet(&array, -1, 0), "pos < array->length");
    EXPECT_DEATH(IntArrayInsert(&array, 3, 0), "pos <= length");
    EXPECT_DEATH(IntArrayDelete(&array, 1, -1), "pos.num <= array->length");
    EXPECT_DEATH(IntArrayBeCopyOf(&array, nullptr), "`orig'");
    EXPECT_DEATH(IntArrayResize(&array, -1), "IntArrayResize.-1.: memory allocation failed");
    memory.allowance = 0;
    // The length 17 is rounded up to a capacity of 32, and the message reports the capacity.
    EXPECT_DEATH(IntArrayResize(&array, 17),
                 "IntArrayResize.32.: memory allocation failed.\n.*array->data");

    IntArrayDelete(nullptr, 7, 0);
    IntArrayFree(nullptr);
    IntArrayPurge(&array);
}

TEST(Search, ReportsTheMatchOrThePlaceToInsertAndTriesTheEndsFirst) {
    const struct {
        std::vector<int> table;
        int key, found, pos, mostProbes;
    } cases[] = {
        {{}, 1, 0, 0, 0},           {{1, 3, 5, 7}, 5, 1, 2, 3}, {{1, 3, 5, 7}, 4, 0, 2, 4},
        {{1, 3, 5, 7}, 6, 0, 3, 4}, {{1, 3, 5, 7}, 8, 0, 4, 1}, {{1, 3, 5, 7}, 0, 0, 0, 2},
        {{1, 3, 5, 7}, 1, 1, 0, 2}, {{3, 3, 3}, 3, 1, 2, 1},    {{3}, 2, 0, 0, 2},
    };
    // Static, because compare is passed as a plain function pointer and so cannot capture
    // anything.
    static int probes;
    const auto compare = [](const void* table, int pos, const void* key) {
        ++probes;
        return static_cast<const int*>(table)[pos] - *static_cast<const int*>(key);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        probes = 0;
        int pos = -1;
        EXPECT_EQ(WVSRCH_BSearch(c.table.data(), c.table.size(), &c.key, compare, &pos), c.found);
        EXPECT_EQ(pos, c.pos);
        EXPECT_LE(probes, c.mostProbes);
    }
}

TEST(Sorting, EachTypeHasItsNaturalOrder) {
    // The elements are unsigned: as signed bytes, 200 and 128 would come before 7.
    auto bytes = arrayOf<CharArray>({200, 7, 128});
    CharArraySortAscending(&bytes);
    EXPECT_THAT(drain(bytes), ElementsAre(7, 128, 200));

    // With these extremes, comparing by subtraction would overflow. The missing -5 belongs between
    // -1 and LONG_MIN, at place 3.
    auto longs = arrayOf<LongArray>({0, LONG_MIN, LONG_MAX, -1});
    LongArraySortDescending(&longs);
    int pos = -1;
    EXPECT_EQ(LongArraySearchDescending(&longs, -5, &pos), 0);
    EXPECT_EQ(pos, 3);
    EXPECT_THAT(drain(longs), ElementsAre(LONG_MAX, 0, -1, LONG_MIN));

    void* high = reinterpret_cast<void*>(UINTPTR_MAX);
    auto pointers = arrayOf<PtrArray>({high, &pos, nullptr});
    PtrArraySortAscending(&pointers);
    EXPECT_THAT(drain(pointers), ElementsAre(nullptr, &pos, high));

    // text[3] is a second "b" at another address, so the search finds it only by comparing
    // characters.
    char text[][2] = {"c", "b", "a", "b"};
    auto strings = arrayOf<StringArray>({text[0], text[1], text[2]});
    StringArraySortAscending(&strings);
    EXPECT_EQ(StringArraySearchAscending(&strings, text[3], &pos), 1);
    EXPECT_EQ(pos, 1);
    EXPECT_THAT(drain(strings), ElementsAre(text[2], text[1], text[0]));
}

TEST(Sorting, ACallersOrderSortsAndSearchesAcrossTheGap) {
    // In this order -4 comes last and a key of 4 matches it. The insertions before the sort and
    // the search can leave the gap among the elements, so neither may take them for one run.
    const auto byMagnitude = [](const int* a, const int* b) { return std::abs(*a) - std::abs(*b); };
    auto array = arrayOf<IntArray>({-4, 3, -1});
    array.insert(1, 2);
    IntArrayQSort(&array, byMagnitude);
    array.insert(0, 0);
    const int present = 4;
    const int absent = 5;
    EXPECT_THAT(IntArrayBSearch(&array, &present, byMagnitude), testing::Pointee(-4));
    EXPECT_EQ(IntArrayBSearch(&array, &absent, byMagnitude), nullptr);
    EXPECT_THAT(drain(array), ElementsAre(0, -1, 2, 3, -4));
}

TEST(Sorting, MakeUniqueRemovesOnlyEqualNeighbours) {
    auto ints = arrayOf<IntArray>({1, 1, 2, 2, 2, 3, 2, 2});
    EXPECT_EQ(IntArrayMakeUnique(&ints), 4);
    EXPECT_THAT(drain(ints), ElementsAre(1, 2, 3, 2));

    // NaN is equal to nothing, yet it goes as if it repeated the 1 before it. The 2 differs from
    // that 1 and stays.
    auto floats = arrayOf<FloatArray>({1, NAN, 2});
    FloatArrayMakeUnique(&floats);
    EXPECT_THAT(drain(floats), ElementsAre(1, 2));
}

}  // namespace
