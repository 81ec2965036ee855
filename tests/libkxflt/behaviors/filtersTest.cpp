/*
 * Checks how filters on degrees of freedom and switches take and give field values. A test opens a
 * model, links a field on the chosen node with fltNodeLinkField, and then writes and reads through
 * put() and get(), without running frames. The effect is seen in the node itself or in the world
 * position of a point below it. The last tests cover missing filters, beads whose node goes,
 * clones, and what the handles say of themselves.
 */
#include "fixture.h"
#include "libfltbhv/lnkQuery.h"
#include "libfltbhv/lnkScene.h"

namespace {

using namespace support;
using testing::ElementsAre;

class Filters : public BehaviorTest {
protected:
    void open(const FltFile& file, const char* name) {
        scene = load(file);
        node = scene.find(name);
    }

    void put(LinkFieldCode field, float value) {
        LnkData data;
        LNK_SetDataFloat(&data, value);
        WVSRCHD_PutLinkValue(node, field, &data);
    }

    /// -99 when the field gives nothing.
    float get(LinkFieldCode field) {
        LnkData data;
        // Filled in beforehand, because a field that is not supported leaves the data as it was.
        LNK_SetDataFloat(&data, -99);
        WVSRCHD_GetLinkValue(node, field, &data);
        return LNK_GetDataFloat(&data);
    }

    /// The one point of a face below the node, in world space.
    kxVec3 point() const { return scene.vertices().at(0).position; }

    static FltFile& withPoint(FltFile& file, Point at) {
        // Closes one level more than it opens: the last pop ends the level that the caller pushed
        // around the node.
        return file.push().object().push().face({{at}}).pop().pop().pop();
    }

    Scene scene;
    kxNode* node = nullptr;
};

TEST_F(Filters, EachAxisMovesItsOwnWayAndOnlyItsOwnFlagLimitsIt) {
    // `grouped` is the first of four codes in a row, which read the axis's current value, minimum,
    // maximum and step; `single` is a separate code for the same axis.
    const struct {
        LinkFieldCode grouped;
        LinkFieldCode single;
        std::size_t limits;  // in the record
        std::uint32_t flag;
        kxVec3 limited;  // where (1, 2, 3) goes by 90
        kxVec3 free;     // and by 180
    } axes[] = {
        {linkField::x, 0x626, 152, 0x80000000, {91, 2, 3}, {181, 2, 3}},
        {linkField::y, 0x627, 120, 0x40000000, {1, 92, 3}, {1, 182, 3}},
        {linkField::z, 0x628, 88, 0x20000000, {1, 2, 93}, {1, 2, 183}},
        {linkField::pitch, 0x629, 184, 0x10000000, {1, -3, 2}, {1, -2, -3}},
        {linkField::roll, 0x62A, 216, 0x08000000, {3, 2, -1}, {-1, 2, -3}},
        {linkField::yaw, 0x62B, 248, 0x04000000, {-2, 1, 3}, {-1, -2, 3}},
    };
    for (const auto& axis : axes) {
        for (const bool limited : {true, false}) {
            SCOPED_TRACE(testing::Message() << std::hex << axis.grouped << " " << limited);
            FltFile file;
            // The record keeps minimum, maximum, current value and step in this order, while the
            // codes begin with the current value. Hence 5, -10, 90, 2 below.
            file.push().dof("dof").put<std::array<double, 4>>(axis.limits, {-10, 90, 5, 2});
            // The free case sets all the other bits, to show that no other axis's flag limits this
            // one.
            file.put<std::uint32_t>(376, limited ? axis.flag : ~axis.flag);
            open(withPoint(file, {1, 2, 3}), "dof");

            // Linking the single code is enough to make the four grouped ones readable too.
            fltNodeLinkField(node, axis.single);
            const LinkFieldCode first = axis.grouped;
            EXPECT_THAT((std::array{get(first), get(first + 1), get(first + 2), get(first + 3),
                                    get(axis.single)}),
                        ElementsAre(5, -10, 90, 2, 0));
            // Written through one code and read through another: -50 is held at the minimum of
            // -10, or comes back unchanged when the axis is free.
            put(axis.single, -50);
            EXPECT_EQ(get(first), limited ? -10 : -50);
            // Reading tells the four codes apart, but writing the step's code sets the axis as
            // well: to 180, or to the maximum of 90.
            put(first + 3, 180);
            EXPECT_TRUE(isNear(point(), limited ? axis.limited : axis.free)) << point();
        }
    }
}

TEST_F(Filters, ADofKeepsItsFrameAndOtherAxesAndScalesOnlyTranslations) {
    FltFile file;
    file.units(FileUnits::Kilometres).push();
    // Lengths grow by 1000 from kilometres: the frame's origin is at (10, 0, 0), the point at (10,
    // 1, 0), and the translation in z is 5.
    file.dof("dof", {.translation = {0, 0, 0.005},
                     .scale = {2, 2, 2},
                     .origin = {0.01, 0, 0},
                     .xAxisPoint = {0.01, 1, 0},
                     .xyPlanePoint = {-1, 0, 0}});
    open(withPoint(file, {0.01, 0.001, 0}), "dof");
    fltNodeLinkField(node, linkField::x);
    fltNodeLinkField(node, linkField::yaw);

    put(linkField::x, 0.003f);
    put(linkField::yaw, 90);
    put(linkField::z, 1);  // never linked, so ignored

    // In the frame, whose x is the world's y, the point goes from (1, 0, 0) to (3, 2, 5).
    EXPECT_TRUE(isNear(point(), {8, 3, 5})) << point();
}

TEST_F(Filters, ASwitchTakesValuesUpToItsNumberOfMasks) {
    open(FltFile().push().switchBead("lamp", {1, 1, 1}, 2).push().triangleObject().pop().pop(),
         "lamp");
    put(linkField::switchValue, 9);
    // The upper bound is the number of masks, 3, and not the index of the last one, 2.
    EXPECT_EQ(static_cast<kxSwitch*>(node)->value, 3) << "no arc need prepare the value";

    fltNodeLinkField(node, linkField::switchValue);
    // Linking prepares the value from the record, so 2 is read although the switch was just put to
    // 3.
    EXPECT_EQ(get(linkField::switchValue), 2);

    for (const auto& [given, taken] : {std::pair{7.0f, 3.0f}, {-1, 0}, {1.5, 1.5}}) {
        put(linkField::switchValue, given);
        // A switch has no x; this write must leave its value alone.
        put(linkField::x, 2);
        EXPECT_EQ(static_cast<kxSwitch*>(node)->value, taken);
        EXPECT_EQ(get(linkField::switchValue), taken);
    }
}

TEST_F(Filters, AnUnsupportedFieldIsReportedWhenLinkedOrReadButNotWhenWritten) {
    const std::tuple<const char*, LinkFieldCode, const char*> cases[] = {
        {"arm", 0x601, "\tunsupported field arm:601"},
        {"arm", 0x61A, "\tunsupported field arm:61a"},
        {"arm", 0x625, "\tunsupported field arm:625"},
        {"arm", 0x62C, "\tunsupported field arm:62c"},
        {"lamp", 0x60A, "\tunsupported field lamp:60a"},
    };
    for (const auto& [name, field, message] : cases) {
        open(model(), name);
        const Notices notices;
        fltNodeLinkField(node, field);
        put(field, 1);
        EXPECT_EQ(get(field), -99);
        // One message is from linking and one from reading. The write in between adds none.
        EXPECT_THAT(notices.texts(), ElementsAre(message, message));
    }
}

TEST_F(Filters, NullIsTakenForANodeWithoutAFilter) {
    const Notices notices(KxNotifyDebug);
    // No file was opened, so `node` is null too and put() and get() below work on null. The name
    // and class in the messages are then empty.
    fltNodeLink(nullptr, nullptr);
    fltNodeLinkField(nullptr, linkField::x);
    put(linkField::x, 1);
    EXPECT_EQ(get(linkField::x), -99);
    EXPECT_THAT(notices.texts(), ElementsAre("  fltNodeLink(:) missing filter",
                                             "  fltNodeLinkField(:) missing filter for field 60a"));
}

TEST_F(Filters, ANodeThatGoesTakesEveryBeadThatNamesItAlong) {
    slide("arm");
    slide("arm");
    open(model(), "arm");
    const LnkNode* first = LNK_findnode(scene.root(), "arm");

    kxRemoveChild(kxGetParent(node, 0), node);
    kxDelete(node);

    // The palette holds driver, bead, driver, bead, so the second bead for the arm lies two places
    // behind the first. Both stay in the list, marked as deleted and without a node.
    for (const LnkNode* bead : {first, static_cast<const LnkNode*>(first->next->next)}) {
        EXPECT_TRUE(bead->flags & LnkDeleted);
        EXPECT_EQ(bead->bead.sceneNode, nullptr);
    }
}

TEST_F(Filters, AValuePutThroughACloneNeverReachesAnOriginalThatHasGone) {
    for (const auto& [name, field] :
         {std::pair{"arm", linkField::x}, {"lamp", linkField::switchValue}}) {
        // The loaded root is a temporary, so the clone's originals are gone before the first value
        // is put.
        scene = Scene(kxClone(load().root(), KxGraphDefault));
        node = scene.find(name);
        fltNodeLinkField(node, field);
        put(field, 2);
        EXPECT_EQ(get(field), 2);
    }
}

TEST_F(Filters, HandlesAndControlsDescribeThemselvesAndRefuseToBeCopied) {
    slide("arm");
    open(model(), "arm");
    const std::tuple<kxMemory*, std::string, std::string> cases[] = {
        {flt::findHandle<fltKeyTableHandle>(scene.root()), "fltKeyTableHandle", ", KEYTABLE.0x.+"},
        {flt::findHandle<fltFilterDofHandle>(node), "fltFilterDofHandle", ", FILTER.0x.+"},
        {flt::findHandle<fltFilterSwhHandle>(scene.find("lamp")), "fltFilterSwhHandle",
         ", FILTER.0x.+"},
        {fltGetDriverControl(controlsOf(scene.root()), 0), "kxMemory", ""},
    };
    for (const auto& [object, name, ending] : cases) {
        const Notices notices;
        EXPECT_EQ(object->copy(object), 0);
        EXPECT_THAT(notices.texts(), ElementsAre(name + "::copy() - not permitted"));

        testing::internal::CaptureStderr();
        object->print(0, 0, nullptr, nullptr);
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::MatchesRegex(name + ": 0x.+ of [1-9][0-9]+ bytes" + ending + "\n"));
    }
}

}  // namespace
