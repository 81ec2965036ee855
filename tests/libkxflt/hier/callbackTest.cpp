/*
 * Loads small flight files built in memory and checks what a node callback is told about them:
 * opcodes, nodes, comments and the data structs. Many records are filled by `number`, so that a
 * field holds its own offset and an expected value names the place it was read from. `reported`
 * installs the callback, loads with a unit multiplier of 2 and returns copies of the structs for
 * one opcode. A length therefore shows up as twice its offset, while angles, scales and ids keep
 * the plain offset. The callback object has to exist before the load starts.
 */
#include <gmock/gmock.h>

#include "kx/transforms.h"
#include "libkxflt/fltLoading.h"
#include "support/keyTableWriter.h"

using namespace support;
using namespace flt;
using testing::ElementsAre;
using testing::EndsWith;
using testing::FieldsAre;
using testing::IsNull;
using testing::NotNull;
using testing::StrEq;

namespace {

/// A record in which each number of type T, from `first` on, is its own offset.
template <class T>
BigEndianBytes& number(BigEndianBytes& bytes, std::size_t first, std::size_t end) {
    // `end` is exclusive. Later fills and puts overwrite earlier ones, so tests lay down a broad
    // run first and then patch fields of another type into it.
    for (std::size_t offset = first; offset < end; offset += sizeof(T)) {
        bytes.put<T>(offset, static_cast<T>(offset));
    }
    return bytes;
}

/// The data of the calls with this opcode, for a file whose lengths are doubled.
template <class Data>
std::vector<Data> reported(callback::Opcode wanted, FltFile file, const Database& database = {}) {
    std::vector<Data> all;
    const ScopedNodeCallback callback([&](kxNode*, int opcode, void* data, COMMENTcb*) {
        // The cast is unchecked: `Data` has to be the struct that belongs to `wanted`, and a call
        // with that opcode must carry data.
        if (opcode == wanted) all.push_back(*static_cast<Data*>(data));
    });
    // The loaded scene is dropped here. Node pointers inside the returned copies are good only for
    // a comparison with null.
    database.load(file.unitMultiplier(2));
    return all;
}

template <class Data>
Data reported(callback::Opcode wanted, const BigEndianBytes& record) {
    // `at` throws if the callback was never called with this opcode, so a missing call fails the
    // test instead of reading past the end.
    return reported<Data>(wanted, FltFile().raw(record)).at(0);
}

}  // namespace

TEST(NodeCallback, HearsOfEverythingInTheOrderOfTheFile) {
    FltFile file;
    file.inlineVertices().comment("on db").raw(record(65, 2564)).raw(record(83, 2728)).push();
    file.instanceDefinition(1).push().object("o").comment("on o").push().unitTriangle().pop().pop();
    file.group("g").push().instanceReference(1).pop().lod("l", 0, 1).bead(3, 40, "l3");
    file.dof("d")
        .bead(13, 192, "d13")
        .bead(91, 88, "snd")
        .bead(87, 12, "road")
        .bead(92, 12, "path");
    file.bead(95, 320, "t").switchBead("s", {}).bead(98, 280, "c");
    file.bead(101, 64, "sun").put<int>(24, 0x10000000).pop();

    std::string log;
    const Untidied untidied;
    const Notices quiet;
    const ScopedNodeCallback callback(
        [&](kxNode* node, int opcode, void* data, COMMENTcb* comment) {
            // The "+" marks calls that carry a data struct. Pushes and pops have neither data nor
            // node and appear as a bare 10 or 11.
            log += std::to_string(opcode) + (data ? "+" : "");
            if (node) log += std::string(" ") + node->getTypeName() + ":" + node->getName();
            if (comment)
                log += " '" + std::string(comment->text) + "'" + std::to_string(comment->length);
            log += ", ";
        });
    load(file);
    // Some records share an opcode: the eyepoint records 65 and 83 both come as 65, and light
    // source 101 comes as 102. Group g is told of before its push, but object o only after its
    // pop, hence "10, 11, 4+". The bead "road" with opcode 87 causes no call. Both comments have
    // length 8 although their texts have 5 and 4 characters.
    EXPECT_EQ(log,
              "1+ kxGroup:main.flt 'on db'8, 65+, 65+, 10, 10, 10, 11, 4+ kxGroup:o 'on o'8, 11, "
              "2+ kxGroup:g, 10, 11, 3+ kxLOD:l, 3+ kxLOD:l3, 13+ kxDCS:d, 13+ kxDCS:d13, "
              "91+ kxGroup:snd, 92 kxGroup:path, 95+ kxDCS:t, 96+ kxSwitch:s, 98+ kxDCS:c, "
              "102+ kxLightSource:sun, 11, 1001 kxGroup:o, ");
}

TEST(CallbackRecords, AHeaderHasItsAnglesBothAsDegreesAndAsWholeNumbers) {
    const auto header = [](int revision) {
        FltFile file(revision);
        // The thirteen words start at 68, so 92 is word (92 - 68) / 4 = 6 and 116 is word 12.
        file.putInHeader<int>(68, 1 << 28)
            .putInHeader<int>(92, 4)
            .putInHeader<int>(116, -(1 << 27));
        if (revision >= 1420) file.putInHeader<double>(132, 7).putInHeader<double>(188, 45);
        // Below 1420 both doubles lie 4 bytes further on.
        if (revision < 1420) file.putInHeader<double>(136, 7).putInHeader<double>(192, 180);
        return reported<HEADERcb>(callback::header, file).at(0);
    };
    // A full turn is 1 << 30, so 1 << 27 is 45 degrees. Revisions 1560 and 14 take the angles from
    // the doubles and derive the words, which is why the stored -(1 << 27) is gone from their last
    // word. Revision 1200 goes the other way: its words give 90 and -45, and the 180 is ignored.
    const struct {
        int revision, firstWord, lastWord;
        double firstDegrees, lastDegrees;
    } cases[] = {
        {1560, 1 << 27, 0, 45, 0}, {14, 1 << 29, 0, 180, 0}, {1200, 1 << 28, -(1 << 27), 90, -45}};
    for (const auto& c : cases) {
        const HEADERcb data = header(c.revision);
        EXPECT_EQ(data.formatRevision, c.revision);
        EXPECT_EQ(data.unitMultiplier, 2);
        EXPECT_EQ(data.southwestX, 7);
        EXPECT_THAT(data.words,
                    ElementsAre(c.firstWord, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, c.lastWord));
        EXPECT_THAT(data.degrees, ElementsAre(c.firstDegrees, 0, 0, 0, 0, 0, 0, c.lastDegrees));
    }
}

TEST(NodeCallback, HearsOfEachPushAndPopOnce) {
    const std::vector<FltVertex> corners{{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
    const auto nesting = [&](const FltFile& file) {
        std::string log;
        const ScopedNodeCallback callback([&](kxNode*, int opcode, auto...) {
            if (opcode == callback::push) log += '(';
            if (opcode == callback::pop) log += ')';
            // An object is told of after its pop, so its 'b' stands behind its brackets, whereas a
            // group's stands before them.
            if (opcode == callback::group || opcode == callback::object) log += 'b';
        });
        load(file);
        return log;
    };
    const Notices quiet;
    EXPECT_EQ(nesting(FltFile().push().group().push().unitTriangle().unitTriangle().pop().pop()),
              "(b())");
    EXPECT_EQ(nesting(FltFile().group().push().triangleObject().unitTriangle().pop()), "b(()b)");
    // Subface pushes and pops are not passed on at all.
    EXPECT_EQ(nesting(FltFile().unitTriangle().pushSubface().unitTriangle().popSubface()), "");
    // A face that ends at a record it does not know leaves its push to the walk.
    FltFile stray;
    stray.group().push().faceRecord().push().vertices(corners).raw(record(53, 8)).pop().pop();
    EXPECT_EQ(nesting(stray), "b(())");
}

TEST(CallbackRecords, AHeaderGivesItsOtherFieldsAsStored) {
    FltFile file = FltFile().units(FileUnits::Feet);
    file.putInHeader<int>(16, 16).putInHeader<char>(20, 'd').putInHeader<char>(63, 63);
    file.putInHeader<int>(64, 64).putInHeader<std::int16_t>(126, 126).putInHeader<int>(128, 128);
    file.putInHeader<std::array<double, 4>>(132, {1, 2, 3, 4});
    // The four doubles stay 1 to 4 despite the multiplier of 2, which is itself the fifth field.
    // The 4 behind the 63 is the unit, feet. The last two fields are left to the test of the
    // angles.
    EXPECT_THAT(reported<HEADERcb>(callback::header, file),
                ElementsAre(FieldsAre(1540, 16, StrEq("d"), 64, 2, 63, 4, 126, 128, 1, 2, 3, 4,
                                      testing::_, testing::_)));
}

TEST(CallbackRecords, GroupsObjectsAndLodsGiveTheirFields) {
    BigEndianBytes group = record(2, 32), object = record(4, 28);
    // The int at 16 replaces the shorts at 16 and 18, so it must be put after the fill.
    number<std::int16_t>(group, 12, 26).put<int>(16, 5);
    number<std::int16_t>(object, 16, 26).put<int>(12, 5);
    EXPECT_THAT(reported<GROUPcb>(callback::group, group), FieldsAre(5, 12, 24, 20, 22, IsNull()));
    EXPECT_THAT(reported<OBJcb>(callback::object, object), FieldsAre(5, 16, 18, 24, 20, 22));

    BigEndianBytes oldLod = record(3, 40), lod = record(73, 72);
    number<std::int16_t>(number<int>(oldLod, 12, 40), 20, 24);
    // The shorts at 32 and 34 and the int at 36 together cover the double at 32. The distance
    // 1999.9 is there to show that fractions are cut off, not rounded.
    number<std::int16_t>(number<double>(lod, 16, 64), 32, 36)
        .put<int>(36, 5)
        .put<double>(16, 1999.9);
    // Only the centre is doubled, here from offsets 28, 32 and 36; the distances at 12 and 16 come
    // as stored.
    EXPECT_THAT(reported<LODcb>(callback::lod, oldLod),
                FieldsAre(24, 12, 16, 20, 22, kxVec3{56, 64, 72}, IsNull()));
    EXPECT_THAT(reported<LODcb>(callback::lod, FltFile().raw(lod).translate({1, 0, 0})),
                ElementsAre(FieldsAre(5, 1999, 24, 32, 34, kxVec3{80, 96, 112}, NotNull())));
}

TEST(CallbackRecords, DofsScaleOnlyTheirLengths) {
    BigEndianBytes oldDof = record(13, 192), dof = record(14, 384);
    number<float>(number<int>(oldDof, 12, 96), 96, 192);
    number<double>(dof, 16, 376).put<int>(376, -1);

    const auto old = reported<DOFcb>(callback::dof, oldDof);
    // These come from offsets 80, 88 and 84, doubled: the second stored number of a range is
    // reported last. The increments at 92, 76 and 60 show that the axes are stored in reverse
    // order.
    EXPECT_THAT(old.translation[0], FieldsAre(160, 176, 168));
    EXPECT_THAT(old.rotation[2], FieldsAre(128, 136, 132));
    EXPECT_THAT(old.scale[0], FieldsAre(176, 184, 180));
    EXPECT_THAT(old.translationIncrement, ElementsAre(184, 152, 120));
    EXPECT_EQ(old.origin, (kxVec3{24, 32, 40}));
    EXPECT_EQ(old.flags, 0u);

    const auto data = reported<DOFFLOATcb>(callback::dof, dof);
    EXPECT_THAT(data.translation[2], FieldsAre(176, 208, 192));
    EXPECT_THAT(data.rotationIncrement, ElementsAre(208, 240, 272));
    EXPECT_THAT(data.scaleIncrement, ElementsAre(368, 336, 304));
    EXPECT_EQ(data.origin, (kxVec3{32, 48, 64}));
    // All bits are set in the file, but only the top nine are reported.
    EXPECT_EQ(data.flags, 0xff800000);
}

TEST(CallbackRecords, SwitchesAndLightsNameTheirHolderOnlyIfItIsATransform) {
    FltFile file;
    file.switchBead("a", {1, 2, 3, 4}, 1, 2).switchBead("b", {}).translate({1, 0, 0});
    file.bead(101, 64, "l").put<int>(16, 7).put<int>(24, 0x50000000).translate({1, 0, 0});
    const Notices quiet;
    // The four words of "a" form two masks of two words each. Only the beads with a translation
    // report a node.
    EXPECT_THAT(reported<SWITCHcb>(callback::switchBead, file),
                ElementsAre(FieldsAre(2, 2, 1, IsNull()), FieldsAre(0, 0, 0, NotNull())));
    EXPECT_THAT(reported<LIGHTSRCcb>(callback::lightSource, file),
                ElementsAre(FieldsAre(7, 1, NotNull())));

    std::vector<std::uint32_t> words;
    const ScopedNodeCallback callback([&](kxNode*, int opcode, void* data, COMMENTcb*) {
        if (opcode != callback::switchBead) return;
        // The words are read from the struct that the callback is handed, not from a copy such as
        // `reported` makes.
        std::ranges::copy(static_cast<SWITCHcb*>(data)->maskWords(), std::back_inserter(words));
    });
    load(file);
    EXPECT_THAT(words, ElementsAre(1, 2, 3, 4));
}

TEST(CallbackRecords, TextsAndEyepointsAreNotScaled) {
    BigEndianBytes text = record(95, 320);
    // The 120 characters fill the field from 176 up to the int at 296, leaving no room for a
    // terminator, so the last one is dropped.
    number<double>(number<int>(text, 12, 320), 128, 176).putText(176, std::string(120, 'f'));
    EXPECT_THAT(reported<TEXTcb>(callback::text, text),
                FieldsAre(28, 68, 72, 76, 88, kxVec3d{128, 136, 144}, kxVec3d{152, 160, 168},
                          StrEq(std::string(119, 'f')), 296, 300, 304, 308, 312));

    // `lastEntry` is the offset of the tenth entry: 4 + 9 * 256 = 2308, or 8 + 9 * 272 = 2456.
    // `view` skips the rotation centre, three ints or three doubles; behind it both layouts agree.
    const struct {
        int opcode;
        std::size_t lastEntry, view;
    } cases[] = {{65, 4 + 9 * 256, 12}, {83, 8 + 9 * 272, 24}};
    for (const auto& c : cases) {
        BigEndianBytes palette = record(c.opcode, 2728);
        const std::size_t at = c.lastEntry + c.view;
        number<int>(number<float>(palette, at, at + 188), at + 188, at + 200);
        if (c.opcode == 65) palette.put<int>(c.lastEntry + 8, 6);
        if (c.opcode == 83) palette.put<double>(c.lastEntry + 16, 6);

        const auto eye = reported<EYEcb>(callback::eyepoints, palette).entries[9];
        const float found[] = {
            eye.yaw,         eye.rotation[3][3],  eye.farClip,     eye.flyThrough[0][0],
            eye.position.x,  eye.flyThroughPitch, eye.direction.z, float(eye.noFlyThrough),
            float(eye.valid)};
        EXPECT_THAT(found, ElementsAre(at, at + 72, at + 88, at + 92, at + 156, at + 172, at + 184,
                                       at + 188, at + 196));
        EXPECT_EQ(eye.rotationCenter.z, 6);
        EXPECT_EQ(eye.unitMultiplier, 2);
    }
}

// The palette is looked up by the low 16 bits of the index, without a sign.
TEST(CallbackRecords, ASoundHasThePathOfItsFileOnlyIfThatIsFound) {
    const Database database;
    database.add("horn.wav", "x");
    database.add("siren.wav", "x");
    FltFile file;
    file.palette(BigEndianBytes().addBytes(KeyTableWriter(93)
                                               .addText(1, 0, "horn.wav")
                                               .addText(2, 0, "lost.wav")
                                               .addText(40000, 0, "siren.wav")
                                               .records()));
    // 0x70001 has the low bits 1 and finds horn.wav. Entry 2 exists but its file does not, 3 has
    // no entry, and -1 becomes 65535, which has none either.
    for (const int index : {0x70001, 2, 3, 40000, -1}) {
        BigEndianBytes sound = record(91, 88).put<int>(16, index).put<int>(80, -1);
        file.raw(number<float>(number<double>(sound, 24, 48), 48, 80));
    }

    const Notices notices;
    const auto sounds = reported<SOUNDcb>(callback::sound, file, database);
    ASSERT_EQ(sounds.size(), 5u);
    // The two vectors start alike by coincidence: the first holds the floats at 48, 52 and 56
    // unscaled, the second the doubles at 24, 32 and 40 doubled.
    EXPECT_THAT(sounds[0], FieldsAre(0xfc000000, 68, 0x70001, 60, kxVec3{48, 52, 56}, 76, 64, 72,
                                     kxVec3d{48, 64, 80}, EndsWith("/horn.wav")));
    EXPECT_STREQ(sounds[1].path, "");
    EXPECT_STREQ(sounds[2].path, "");
    EXPECT_THAT(sounds[3].path, EndsWith("/siren.wav"));
    EXPECT_STREQ(sounds[4].path, "");
    EXPECT_EQ(sounds[4].paletteIndex, -1);
    // Only the indices 3 and -1 are complained of. A palette entry whose file is not found gives
    // just an empty path.
    EXPECT_THAT(notices.texts(),
                ElementsAre("  sound indexing missing palette member", "    file    : main.flt",
                            "    use-file: main.flt", "    sound index 3",
                            "  sound indexing missing palette member", "    file    : main.flt",
                            "    use-file: main.flt", "    sound index 65535"));
}
