// Index arrays, the dictionary and the string table.
#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "support/countingMemoryMgr.h"
#include "wvessential/wvdictionary.h"
#include "wvessential/wvixarray.h"
#include "wvessential/wvstringtable.h"

namespace {

// Carries an integer as a pointer value, so that keys need no objects behind them; nothing
// dereferences the result.
void* pointer(std::intptr_t number) {
    return reinterpret_cast<void*>(number);
}

std::intptr_t number(void* pointer) {
    return reinterpret_cast<std::intptr_t>(pointer);
}

/// The elements are the model's, and the index names each once, in order.
void expectAgreement(const PtrIxArray* array, std::vector<std::intptr_t> model) {
    // The model comes by value because it is sorted below. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    const int size = static_cast<int>(model.size());
    ASSERT_EQ(PtrIxArrayLength(array), size);
    ASSERT_EQ(PtrIxArrayLengthOfIndex(array), size);
    std::vector<std::intptr_t> byPosition;
    std::vector<std::intptr_t> byIndex;
    std::vector<int> timesNamed(size);
    for (int i = 0; i < size; ++i) {
        byPosition.push_back(number(PtrIxArrayGet(array, i)));
        byIndex.push_back(number(PtrIxArrayGetAtIndex(array, i)));
        ++timesNamed.at(PtrIxArrayGetIndex(array, i));
    }
    EXPECT_EQ(byPosition, model);
    std::sort(model.begin(), model.end());
    EXPECT_EQ(byIndex, model);
    // Sorted values alone cannot show a position that is named twice: for elements 5, 5 an index
    // of 0, 0 reads the same as 0, 1, but it gives counts of 2, 0 instead of 1, 1.
    EXPECT_EQ(timesNamed, std::vector<int>(size, 1));
}

// Few keys make runs of equal ones; many steps make an array long enough to have a backlog.
TEST(IndexArray, RandomEditsAgreeWithAVector) {
    const struct { int keys, steps, additionsPerEdit; } cases[] = {{5, 600, 1}, {3000, 6000, 300}};
    for (const auto& c : cases) {
        support::CountingMemoryMgr memory;
        std::mt19937 random(2);
        PtrIxArray* array = PtrIxArrayNew(&memory);
        std::vector<std::intptr_t> model;
        for (int step = 0; step < c.steps; ++step) {
            // The remainder is unsigned, so it is cast before the subtraction. Five keys give -2
            // to 2, which takes in negative numbers and null.
            const std::intptr_t key = static_cast<int>(random() % c.keys) - c.keys / 2;
            const int size = static_cast<int>(model.size());
            // An empty array has no position to edit, and the remainder by its size would be
            // undefined. With 300 additions per edit, about one step in 301 comes in here, so the
            // array keeps growing.
            if (size > 0 && random() % (c.additionsPerEdit + 1) == 0) {
                const int pos = random() % size;
                if (random() % 2) {
                    PtrIxArraySet(array, pos, pointer(key));
                    model[pos] = key;
                } else {
                    PtrIxArrayDelete(array, pos);
                    model.erase(model.begin() + pos);
                }
            } else if (random() % 2) {
                ASSERT_EQ(PtrIxArrayAppend(array, pointer(key)), size);
                model.push_back(key);
            } else {
                if (std::find(model.begin(), model.end(), key) == model.end()) model.push_back(key);
                // Define adds only a missing key. The check accepts the position of any equal
                // element, because the model may hold several.
                ASSERT_EQ(model.at(PtrIxArrayDefine(array, pointer(key), 0)), key);
            }
        }
        PtrIxArray* copy = PtrIxArrayCopy(array);
        expectAgreement(array, model);
        PtrIxArrayEmpty(array);
        expectAgreement(array, {});
        expectAgreement(copy, model);
        PtrIxArrayFree(array);
        PtrIxArrayFree(copy);
        EXPECT_EQ(memory.liveBlocks, 0);
    }
}

TEST(IndexArray, SetMovesTheEntryOfItsOwnElementAmongEqualKeys) {
    for (int pos = 0; pos < 3; ++pos) {
        PtrIxArray* array = PtrIxArrayNew(nullptr);
        // With pos 1 the elements become 5, 9, 5 and the index entry for 1 has to go last. Moving
        // the entry of another 5 would leave the 9 in the middle of the index.
        std::vector<std::intptr_t> model(3, 5);
        for (const std::intptr_t key : model) PtrIxArrayAppend(array, pointer(key));
        model[pos] = 9;
        PtrIxArraySet(array, pos, pointer(9));
        expectAgreement(array, model);
        PtrIxArrayFree(array);
    }
}

TEST(IndexArray, TheIndexCanBeKeptByHandAndKeysMayLieFarApart) {
    PtrIxArray* array = PtrIxArrayNew(nullptr);
    // INTPTR_MAX - INTPTR_MIN does not fit an intptr_t, so comparing these keys by subtraction
    // would overflow.
    std::vector<std::intptr_t> model{INTPTR_MAX, -2, INTPTR_MIN, 1};
    int ixpos = -1;
    for (const std::intptr_t value : model) {
        void* key = pointer(value);
        // The key is not there yet, so the search returns 0 and leaves in ixpos the place that the
        // next call uses for the new index entry.
        EXPECT_EQ(PtrIxArraySearchIndex(array, &key, &ixpos), 0);
        PtrIxArrayAppendAndIndex(array, key, ixpos);
    }
    expectAgreement(array, model);

    // Index entry 0 names the smallest element, INTPTR_MIN at position 2. Writing through the
    // reference bypasses the index, where 7 now stands first although it belongs third, behind -2
    // and 1, until the index is sorted.
    model[2] = 7;
    *PtrIxArrayGetRefAtIndex(array, 0) = pointer(7);
    PtrIxArraySortIndex(array);
    expectAgreement(array, model);

    // Entry 0 now names element 1, the -2. It leaves the index but stays in the array, so the
    // search misses it, and the delete that follows has to cope with an element that no entry
    // names.
    PtrIxArrayDeleteFromIndex(array, 0);
    EXPECT_EQ(PtrIxArraySearchIndex(array, PtrIxArrayGetRef(array, 1), &ixpos), 0);
    PtrIxArrayDelete(array, 1);
    expectAgreement(array, {INTPTR_MAX, 7, 1});
    PtrIxArrayFree(array);
}

TEST(IndexArray, DefineReplacesAnEqualElementOnlyWhenAsked) {
    char first[] = "a";
    char second[] = "a";
    StringIxArray* array = StringIxArrayNew(nullptr);
    StringIxArrayDefine(array, first, 0);
    EXPECT_EQ(StringIxArrayDefine(array, second, 0), 0);
    // The plus turns the array into a pointer, so the addresses are compared and not the equal
    // texts.
    EXPECT_EQ(StringIxArrayGet(array, 0), +first);
    EXPECT_EQ(StringIxArrayDefine(array, second, 1), 0);
    EXPECT_EQ(StringIxArrayGet(array, 0), +second);
    StringIxArrayFree(array);
}

TEST(IndexArray, DeleteReadsNoKey) {
    char text[][2] = {"b", "c", "a"};
    StringIxArray* array = StringIxArrayNew(nullptr);
    for (char* string : text) StringIxArrayAppend(array, string);
    *StringIxArrayGetRef(array, 1) = nullptr;
    // Position 1 held "c" and is null by now, so finding its index entry by comparing strings
    // would read a null key. Afterwards "a" has moved from position 2 to 1, and the index must
    // follow.
    StringIxArrayDelete(array, 1);
    ASSERT_EQ(StringIxArrayLengthOfIndex(array), 2);
    EXPECT_STREQ(StringIxArrayGetAtIndex(array, 0), "a");
    EXPECT_STREQ(StringIxArrayGetAtIndex(array, 1), "b");
    StringIxArrayFree(array);
}

TEST(Dictionary, RandomEditsAgreeWithAMapOverTheWholeRangeOfKeys) {
    std::mt19937_64 random(3);
    std::vector<WVDICT_Key> keys(8000);
    for (WVDICT_Key& key : keys) key = static_cast<WVDICT_Key>(random());
    WVDICT_Dictionary* dictionary = WVDICT_NewDictionary(nullptr, nullptr);
    std::map<WVDICT_Key, void*> model;
    for (int step = 1; step <= 20000; ++step) {
        const WVDICT_Key key = keys[random() % keys.size()];
        // Looking up an absent key adds it to the model as null, which is also what the dictionary
        // gives for it. Both branches below then erase or overwrite that entry, so the sizes can
        // be compared at the end.
        void* previous = model[key];
        ASSERT_EQ(WVDICT_ValueForKey(dictionary, key), previous);
        if (step % 4 == 1) {
            ASSERT_EQ(WVDICT_Undefine(dictionary, key), previous);
            model.erase(key);
        } else {
            ASSERT_EQ(WVDICT_Define(dictionary, key, pointer(step)), previous);
            model[key] = pointer(step);
        }
    }
    // The copy has to be taken while entries are still in the backlog. Other step or key counts
    // may no longer bring that about.
    ASSERT_FALSE(dictionary->backlog.isEmpty());
    WVDICT_Dictionary* copy = WVDICT_CopyDictionary(dictionary);
    WVDICT_UndefineAll(dictionary);
    EXPECT_EQ(WVDICT_NumLocalSlots(dictionary), 0);

    ASSERT_EQ(WVDICT_NumLocalSlots(copy), static_cast<int>(model.size()));
    // The map runs through its keys in ascending order, so slot n must hold the nth smallest key.
    int n = 0;
    for (const auto& [key, value] : model) {
        ASSERT_EQ(WVDICT_NthSlotKey(copy, n), key);
        ASSERT_EQ(WVDICT_NthSlotValue(copy, n++), value);
    }
    WVDICT_FreeDictionary(dictionary);
    WVDICT_FreeDictionary(copy);
}

TEST(Dictionary, AChildShadowsItsParentExceptWithNull) {
    support::CountingMemoryMgr memory;
    WVDICT_Dictionary* parent = WVDICT_NewDictionary(nullptr, &memory);
    WVDICT_Dictionary* child = WVDICT_NewDictionary(parent, nullptr);
    // The child was given no memory manager, yet its block is counted here: it uses that of its
    // parent.
    EXPECT_EQ(memory.liveBlocks, 2);
    for (const WVDICT_Key key : {1, 2, 3}) WVDICT_Define(parent, key, pointer(10));
    WVDICT_Define(child, 1, pointer(20));
    // A null in the child does not hide the parent's value, so key 2 still yields 10. Undefining
    // key 3 in the child leaves the parent's entry alone.
    WVDICT_Define(child, 2, nullptr);
    EXPECT_EQ(WVDICT_Undefine(child, 3), nullptr);

    const struct {
        WVDICT_Key key;
        void* value;
        WVDICT_Dictionary* where;
    } cases[] = {{1, pointer(20), child},
                 {2, pointer(10), parent},
                 {3, pointer(10), parent},
                 {4, nullptr, nullptr}};
    for (const auto& c : cases) {
        // Starting at child shows whether the lookup writes here at all; for key 4, found nowhere,
        // it must store null.
        WVDICT_Dictionary* where = child;
        EXPECT_EQ(WVDICT_Lookup(child, c.key, &where), c.value);
        EXPECT_EQ(where, c.where);
    }

    WVDICT_Dictionary* copy = WVDICT_CopyDictionary(child);
    WVDICT_SetDictionaryParent(child, nullptr);
    EXPECT_EQ(WVDICT_ValueForKey(child, 3), nullptr);
    EXPECT_EQ(WVDICT_DictionaryParent(copy), parent);
    for (WVDICT_Dictionary* each : {copy, child, parent}) WVDICT_FreeDictionary(each);
    EXPECT_EQ(memory.liveBlocks, 0);
}

TEST(StringTable, OwnsOneCopyOfEachStringUnderALastingId) {
    support::CountingMemoryMgr memory;
    WVSTRTBL_StringTable* table = WVSTRTBL_NewStringTable(&memory);
    char name[] = "b";
    EXPECT_EQ(WVSTRTBL_DefineString(table, name), 0);
    // Changing the caller's buffer must not change string 0, which is why "b" still gets id 0
    // below.
    name[0] = 'a';
    EXPECT_EQ(WVSTRTBL_DefineString(table, name), 1);
    EXPECT_EQ(WVSTRTBL_DefineString(table, "b"), 0);
    EXPECT_EQ(WVSTRTBL_DefineString(table, nullptr), -1);

    WVSTRTBL_StringTable* copy = WVSTRTBL_CopyStringTable(table);
    // Copying a table onto itself must keep its strings, which emptying the target first would
    // lose.
    WVSTRTBL_BeCopyOfStringTable(copy, copy);
    WVSTRTBL_ResetStringTable(table);
    // No id is -7, so it shows that a failed search leaves the variable untouched.
    int id = -7;
    EXPECT_EQ(WVSTRTBL_StringExists(table, "a", &id), 0);
    EXPECT_EQ(WVSTRTBL_StringExists(copy, nullptr, &id), 0);
    EXPECT_EQ(id, -7);
    EXPECT_EQ(WVSTRTBL_StringExists(copy, "a", &id), 1);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(WVSTRTBL_NumStrings(copy), 2);
    EXPECT_STREQ(WVSTRTBL_String(copy, 0), "b");

    WVSTRTBL_FreeStringTable(table);
    WVSTRTBL_FreeStringTable(copy);
    EXPECT_EQ(memory.liveBlocks, 0);
}

TEST(Tables, NewGivesNullWhenThereIsNoMemory) {
    support::CountingMemoryMgr memory;
    // With an allowance of 0 even the first request for memory is refused.
    memory.allowance = 0;
    EXPECT_EQ(WVDICT_NewDictionary(nullptr, &memory), nullptr);
    EXPECT_EQ(WVSTRTBL_NewStringTable(&memory), nullptr);
}

}  // namespace
