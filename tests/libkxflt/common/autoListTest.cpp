/*
 * Checks the reference-counted list and the node user data built on it. The fixture notes the
 * number of allocations, then makes a list and two objects that nobody owns yet. Its destructor
 * deletes the list and expects the old number again. So a test must end with both objects held by
 * the list or already freed, and the reference counts it checks decide whether that works out.
 */
#include <cstdio>

#include <gmock/gmock.h>

#include "kx/material.h"
#include "libkxflt/common/kxuAutoList.h"
#include "libkxflt/common/userData.h"
#include "support/notices.h"

namespace {

using support::Notices;
using testing::ElementsAre;

std::string textOf(const void* pointer) {
    char text[32];
    // Expected messages are compared as whole strings, so the "0x" in front of %p has to match how
    // the list writes pointers, even where %p adds a prefix itself.
    std::snprintf(text, sizeof text, "0x%p", pointer);
    return text;
}

std::vector<void*> elementsOf(const kxuAutoList* list) {
    std::vector<void*> elements;
    for (int i = 0; i < kxuGetNum(list); ++i) elements.push_back(kxuGet(list, i));
    return elements;
}

class AutoList : public testing::Test {
protected:
    ~AutoList() override {
        kxDelete(list);
        EXPECT_EQ(kxGetNumAllocations(), allocations);
    }

    // Must stay the first member: members are initialised in order, and the count has to be taken
    // before the list and the objects exist.
    const std::size_t allocations = kxGetNumAllocations();
    kxuAutoList* const list = kxuNewAutoList(1, kxHeap);
    void* const block = kxMalloc(4, kxHeap);
    void* const object = new kxMaterial;
};

TEST_F(AutoList, HoldsOneReferenceForEachPlaceAndGivesBackThePointersThatWentIn) {
    kxuAdd(list, block);
    kxuInsert(list, 0, object);
    // Place 3 lies beyond the end, so the gap at 2 is filled with null. Setting the same pointer
    // again must neither add a reference nor drop the last one.
    kxuSet(list, 3, block);
    kxuSet(list, 3, block);
    EXPECT_THAT(elementsOf(list), ElementsAre(object, block, nullptr, block));
    EXPECT_EQ(kxGetRef(block), 2);

    // Returns the old index. The object leaves place 0 and goes in at 2 of what remains, giving
    // block, null, object, block; the replacement then changes the first block only.
    EXPECT_EQ(kxuMove(list, 2, object), 0);
    EXPECT_EQ(kxuReplace(list, block, object), 0);
    EXPECT_THAT(elementsOf(list), ElementsAre(object, nullptr, object, block));
    EXPECT_EQ(kxGetRef(object), 2);
    EXPECT_EQ(kxGetRef(block), 1);
    EXPECT_EQ(kxuSearch(list, block), 3);
    EXPECT_EQ(kxuGet(list, -1), nullptr);
    EXPECT_EQ(kxuGet(list, 4), nullptr);
}

TEST_F(AutoList, WhatIsTakenOutLivesOnAndAResetFreesWhatNothingElseHolds) {
    for (void* element : {block, object, block}) kxuAdd(list, element);
    // Takes the last element. The first block stays, which is why the object is still found at 1.
    EXPECT_EQ(kxuRem(list), block);
    EXPECT_EQ(kxuRemove(list, object), 1);
    EXPECT_EQ(kxuRemoveIndex(list, 0), block);
    EXPECT_EQ(kxuRem(list), nullptr);
    EXPECT_EQ(kxuRemove(list, object), -1);
    EXPECT_EQ(kxuReplace(list, object, block), -1);
    // Both counts are 0 and yet the objects exist: taking out drops the reference without
    // deleting, so they can be added again.
    EXPECT_EQ(kxGetRef(block) + kxGetRef(object), 0);

    for (void* element : {block, object}) kxuAdd(list, element);
    kxRef(object);
    const std::size_t before = kxGetNumAllocations();
    kxuResetList(list);
    EXPECT_EQ(kxuGetNum(list), 0);
    // One fewer: the block is freed, while the object survives on the extra reference taken above.
    EXPECT_EQ(kxGetNumAllocations(), before - 1);
    EXPECT_EQ(kxUnrefDelete(object), 1);
}

TEST_F(AutoList, AForeignPointerIsReportedAndChangesNothing) {
    for (void* element : {block, object}) kxuAdd(list, element);
    const Notices notices(KxNotifyWarning);
    int foreign = 0;
    kxuAdd(list, &foreign);
    kxuInsert(list, 0, &foreign);
    kxuSet(list, 0, &foreign);
    // A braced list is evaluated from left to right, which the order of the expected messages
    // relies on.
    EXPECT_THAT((std::vector{kxuMove(list, 0, &foreign), kxuRemove(list, &foreign),
                             kxuSearch(list, &foreign), kxuReplace(list, block, &foreign),
                             kxuReplace(list, &foreign, nullptr)}),
                testing::Each(-1));

    std::vector<std::string> expected;
    for (const std::string call :
         {"add", "insert", "set", "move", "remove", "search", "replace", "replace"}) {
        expected.push_back("kxuAutoList::" + call + "() - ( void* ) " + textOf(&foreign) +
                           " is not a kxMemory");
    }
    EXPECT_EQ(notices.texts(), expected);
    EXPECT_THAT(elementsOf(list), ElementsAre(block, object));
}

TEST_F(AutoList, ACopyTakesTheNewElementsBeforeItLetsGoOfTheOld) {
    const kx::Ref<kxuAutoList> source = new kxuAutoList;
    kxuAdd(source.get(), object);
    kxuAdd(list, block);
    EXPECT_NE(kxCompare(list, source.get()), 0);
    // Copying from an object of another class is refused with 0 and leaves the list as it was.
    EXPECT_EQ(list->copy(static_cast<kxMaterial*>(object)), 0);

    EXPECT_EQ(list->copy(source.get()), 1);
    EXPECT_EQ(kxCompare(list, source.get()), 0);
    source->reset();
    // The list now holds the sole reference to the object. A copy that first let go of the old
    // elements would free it here before taking it again.
    EXPECT_EQ(list->copy(list), 1);
    EXPECT_EQ(kxGetRef(object), 1);

    testing::internal::CaptureStderr();
    list->print(0, 0, "> ", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "> kxuAutoList: " + textOf(list) + " 1 elts of 8 bytes\n");
}

TEST_F(AutoList, ANodeKeepsAnyNumberOfObjectsAndFindsThemByClass) {
    const kx::Ref<kxGroup> node = kxNewGroup();
    node->setName("n");
    const Notices notices(KxNotifyDebug);
    EXPECT_EQ(fltGetNodeUserData(node.get(), kxMemory::getClassType()), nullptr);
    fltNodeUserData(node.get(), block);
    fltNodeUserData(node.get(), object);

    // Both objects are of this class, the material by inheritance, so the one added first is
    // found.
    EXPECT_EQ(fltGetNodeUserData(node.get(), kxMemory::getClassType()), block);
    EXPECT_EQ(fltGetNodeUserData(node.get(), kxObject::getClassType()), object);
    EXPECT_EQ(fltGetNodeUserData(node.get(), kxNode::getClassType()), nullptr);
    // The list is kept elsewhere, so the node's ordinary user data stays free for the application.
    EXPECT_EQ(node->getUserData(), nullptr);
    // A lookup in an existing list that finds no match reports nothing, and the second object goes
    // into the list made for the first.
    EXPECT_THAT(notices.texts(),
                ElementsAre("  fltGetNodeUserData(n) has no user data",
                            "  fltNodeUserData(n) new user data autolist[kxMemory]"));
}

}  // namespace
