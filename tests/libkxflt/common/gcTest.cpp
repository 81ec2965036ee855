/*
 * Checks the flags kept in an 8-byte palette attribute, and the search for the file whose palette
 * applies. The first test writes and reads single flags by index; the second links two files as
 * child and parent and looks for the nearest one with each flag.
 */
#include <gmock/gmock.h>

#include "kx/ref.h"
#include "libkxflt/common/gc.h"
#include "libkxflt/common/wvFile.h"

using namespace flt;
using testing::ElementsAre;

TEST(PaletteFlags, LieWhereTheReferenceRecordHasThem) {
    const kx::Owned<WvGCAttr> attr(wvNewGCAttr(2));
    EXPECT_THAT(attr->bytes, ElementsAre(0, 0, 0, 0, 0x1c, 0, 0, 0));

    wvSetGCAttrValue(attr.get(), gc::secondByte, 9);
    // The flags are single bits of byte 4: 0x1c with material's 0x40 set, for whatever nonzero
    // value, and sound's 0x08 cleared gives 0x54.
    wvSetGCAttrValue(attr.get(), gc::material, 7);
    wvSetGCAttrValue(attr.get(), gc::sound, 0);
    for (const int noAttribute : {0, 9, -1}) wvSetGCAttrValue(attr.get(), noAttribute, 1);
    EXPECT_THAT(attr->bytes, ElementsAre(0, 9, 0, 0, 0x54, 0, 0, 0));

    std::vector<int> values;
    for (int index = 0; index <= 9; ++index) values.push_back(wvGetGCAttrValue(attr.get(), index));
    EXPECT_THAT(values, ElementsAre(0, 0, 9, 0, 1, 0, 1, 0, 1, 0));
    EXPECT_EQ(wvGetGCAttrValue(nullptr, gc::color), 0);
}

TEST(OverrideFiles, AreTheNearestFilesThatHaveTheFlag) {
    WvGCAttr materialAndTexture{{0, 0, 0, 0, 0x60}}, texture{{0, 0, 0, 0, 0x20}};
    WvOverrideFiles found{};
    WvFile outer, inner;
    outer.gcAttr = &materialAndTexture;
    inner.gcAttr = &texture;
    inner.parent = &outer;
    inner.overrideFiles = &found;

    wvFindOverrideFiles(&inner);
    EXPECT_EQ(wvGetOverrideFile(&found, gc::color), nullptr);
    EXPECT_EQ(wvGetOverrideFile(&found, gc::material), &outer);
    EXPECT_EQ(wvGetOverrideFile(&found, gc::texture), &inner);
    EXPECT_EQ(wvGetOverrideFile(&found, 9), nullptr);

    WvOverrideFiles other = found;
    // Sound has no part in the comparison, so the two sets stay equal although it now differs.
    wvSetOverrideFile(&other, gc::sound, &outer);
    EXPECT_TRUE(wvEqualOverrideFiles(&found, &other));
    wvSetOverrideFile(&other, gc::texture, &outer);
    EXPECT_FALSE(wvEqualOverrideFiles(&found, &other));
    // Two null sets count as unequal, too.
    EXPECT_FALSE(wvEqualOverrideFiles(nullptr, nullptr));
}
