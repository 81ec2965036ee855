/*
 * Drives the plug-in's modes, attributes and values through their global setters and getters:
 * defaults, ignored values, notices about wrong selectors, and callbacks handed over by address.
 * The settings outlast a test, so changes are undone by ScopedMode or by hand, and the check of
 * the defaults relies on that.
 */
#include <map>

#include <gmock/gmock.h>

#include "kx/builder.h"
#include "libkxflt/fltLoading.h"

using namespace support;
using namespace flt;
using testing::ElementsAre;

TEST(Settings, EachModeHasItsDefaultAndAPlaceOfItsOwn) {
    const std::map<int, int> defaults = {
        {1, 1},  {2, 1},  {3, 1},  {4, 1},  {5, 1},     {7, 1},  {8, 0},  {9, 4},  {10, 1}, {11, 0},
        {12, 0}, {13, 0}, {15, 0}, {16, 0}, {14, 4593}, {17, 1}, {18, 0}, {19, 2}, {20, 0}, {21, 2},
        {22, 1}, {23, 1}, {24, 1}, {25, 1}, {26, 0},    {27, 1}, {28, 0}, {29, 0}};
    const Notices quiet;
    for (const auto& [changed, unused] : defaults) {
        // No default is 3, so a mode that reads 3 must be the changed one. The change is undone at
        // the end of the round, before the next mode is tried.
        const ScopedMode change(changed, 3);
        for (const auto& [which, value] : defaults) {
            EXPECT_EQ(kxdGetConverterMode_flt(which), which == changed ? 3 : value) << which;
        }
    }
    const ScopedMode mesher(mode::mesher, 7);
    EXPECT_EQ(kxdGetMesherMode(0), 7);
    EXPECT_EQ(kxdGetConverterMode_flt(mode::mesher), 7);
}

TEST(Settings, ValuesOutOfRangeAreIgnoredInSilence) {
    const Notices notices;
    // Sets a known value first: had 5 or -1 been taken, the getter would no longer answer feet.
    const ScopedMode units(mode::units, units::feet);
    kxdConverterMode_flt(mode::units, 5);
    kxdConverterMode_flt(mode::units, -1);
    kxdConverterMode_flt(mode::gstateTables, -1);
    EXPECT_EQ(kxdGetConverterMode_flt(mode::units), units::feet);
    EXPECT_EQ(kxdGetConverterMode_flt(mode::gstateTables), 0);
    EXPECT_EQ(notices.text(), "");
}

TEST(Settings, WrongSelectorsAndRetiredModesGetNotices) {
    // Comes before the notices, so that anything the initialisation may say is not among the texts
    // compared below.
    initFlt();
    const Notices notices;
    kxdConverterMode_flt(31, 1);
    EXPECT_EQ(kxdGetConverterMode_flt(0), -1);
    kxdConverterAttr_flt(5, nullptr);
    EXPECT_EQ(kxdGetConverterAttr_flt(0), nullptr);
    kxdConverterVal_flt(0, 1);
    EXPECT_EQ(kxdGetConverterVal_flt(3), 0);
    kxdConverterMode_flt(mode::useAttributes, 4593);
    kxdConverterMode_flt(mode::lpStateTex, 0);
    kxdConverterMode_flt(mode::userDataSlot, 90);
    kxdConverterMode_flt(mode::privateUserDataSlot, 91);

    EXPECT_THAT(
        notices.texts(),
        ElementsAre(
            "kxdConverterMode_flt: unknown mode 31", "kxdGetConverterMode_flt: unknown mode 0",
            "kxdConverterAttr_flt: unknown attr 5", "kxdGetConverterAttr_flt: unknown attr 0",
            "kxdConverterVal_flt: unknown value 0", "kxdGetConverterVal_flt: unknown value 3",
            "kxdConverterMode_flt: KXFLT_USE_ATTRIBUTES is not implemented",
            "kxdConverterMode_flt: KXFLT_LPSTATE_TEX is obsolete",
            "kxdConverterMode_flt: user data slot cannot be set to 90",
            "kxdConverterMode_flt: private user data slot cannot be set to 91"));
    // The refused slot numbers leave the plug-in on the slots registered under its own names.
    EXPECT_EQ(kxdGetConverterMode_flt(mode::userDataSlot), getNamedUserDataSlot("libkxflt"));
    EXPECT_EQ(kxdGetConverterMode_flt(mode::privateUserDataSlot),
              getNamedUserDataSlot("libkxflt_private"));
}

TEST(Settings, ACallbackPassesThroughAVariableAndItsDataAsItIs) {
    const DriverCallback given = [](kxNode*, kxuAutoList*, void*) {};
    DriverCallback variable = given;
    kxdConverterAttr_flt(attribute::driverCallback, &variable);
    kxdConverterAttr_flt(attribute::driverCallbackData, &variable);
    // Clearing the variable shows that the callback was read when it was set, whereas the data is
    // kept as the bare address.
    variable = nullptr;

    EXPECT_EQ(*static_cast<DriverCallback*>(kxdGetConverterAttr_flt(attribute::driverCallback)),
              given);
    EXPECT_EQ(*static_cast<NodeCallback*>(kxdGetConverterAttr_flt(attribute::nodeCallback)),
              nullptr);
    EXPECT_EQ(kxdGetConverterAttr_flt(attribute::driverCallbackData), &variable);
    EXPECT_EQ(kxdGetConverterVal_flt(value::frameRate), 60);
    EXPECT_EQ(kxdGetConverterVal_flt(value::alignZoffset), 10);

    // The data still points to a local of this test, and must not stay behind in the global
    // settings.
    kxdConverterAttr_flt(attribute::driverCallback, nullptr);
    kxdConverterAttr_flt(attribute::driverCallbackData, nullptr);
}
