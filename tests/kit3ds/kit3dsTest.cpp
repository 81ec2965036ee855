/*
 * Builds small .3ds files in memory, has the kit read them, and checks which records come back and
 * where reading stopped. The builders join chunks as strings; a Reading writes one such string to
 * a temporary folder, loads it into a database and closes the file, and the tests then query that
 * database by name. A chunk is a head of 6 bytes, a 16-bit id and a 32-bit length that counts the
 * head too, and then its body; the offsets worked out below rest on that. A damaged file can still
 * load, so success, damage and surviving records are checked separately.
 */
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kit3ds/kit3ds.h"
#include "support/bytes.h"
#include "support/studioFile.h"
#include "support/tempDir.h"

namespace {

using namespace kit3ds;
using namespace support;
using testing::ElementsAre;
using testing::FieldsAre;

// A file as the kit has read it.
class Reading {
public:
    // The file is closed before the constructor returns, so whatever a test asks for later has to
    // come from the database alone.
    explicit Reading(const std::string& bytes) {
        const TempDir folder;
        File* const file = OpenFile3ds(folder.write("model.3ds", bytes).c_str(), "rb");
        InitDatabase3ds(&database_);
        succeeded = CreateDatabase3ds(file, database_);
        // A null result leaves the optional empty. That is also so when the load fails outright,
        // as it does for fewer than 6 bytes.
        if (const Damage* const found = GetDamage3ds(database_)) damage = found->chunk;
        CloseFile3ds(file);
    }
    ~Reading() { ReleaseDatabase3ds(&database_); }

    std::vector<std::string> materialNames() const { return names(GetMaterialNameList3ds); }
    std::vector<std::string> meshNames() const { return names(GetMeshNameList3ds); }

    Material material(const std::string& name) const {
        return copyOf(name, GetMaterialByName3ds, ReleaseMaterial3ds);
    }
    mesh3ds mesh(const std::string& name) const {
        return copyOf(name, GetMeshByName3ds, RelMeshObj3ds);
    }

    bool succeeded;
    // Counted in bytes from the start of the file, so 22 is the first chunk inside the scene.
    std::optional<std::size_t> damage;  ///< the chunk at fault

private:
    // Copies the names into strings before the kit's list is released. A null list counts as no
    // names.
    std::vector<std::string> names(void (*get)(const Database*, NameList**)) const {
        NameList* list;
        get(database_, &list);
        if (!list) return {};
        std::vector<std::string> names(list->names, list->names + list->count);
        ReleaseNameList3ds(&list);
        return names;
    }

    // Looks a record up by name and gives it by value, or throws std::out_of_range if the kit has
    // none of that name. The copy is shallow: the tests follow a mesh's array pointers after the
    // record is released, so those arrays have to live as long as the Reading.
    template <class Record>
    Record copyOf(const std::string& name, void (*get)(const Database*, const char*, Record**),
                  void (*release)(Record**)) const {
        Record* record;
        get(database_, name.c_str(), &record);
        if (!record) throw std::out_of_range(name);
        const Record copy = *record;
        release(&record);
        return copy;
    }

    Database* database_;
};

// T is given explicitly and sets the width of each value, whatever the type of the literals: three
// values as std::uint8_t make a chunk of 6 + 3 = 9 bytes, as float one of 18.
template <class T, class... Values>
std::string chunkOf(std::uint16_t id, Values... values) {
    LittleEndianBytes bytes;
    (bytes.add<T>(values), ...);
    return studioChunk(id, bytes.str());
}

// The name chunk goes first, so the material can be asked for as "m" even if reading stops in
// `chunks`.
std::string fileWithMaterial(const std::string& chunks) {
    return StudioFile()
        .raw(studioChunk(0xafff, studioChunk(0xa000, studioName("m")) + chunks))
        .str();
}

// The object's name "o" is plain text right behind its head, not a chunk of its own, and `chunks`
// lie inside the mesh chunk that follows it.
std::string fileWithMesh(const std::string& chunks) {
    return StudioFile()
        .raw(studioChunk(0x4000, studioName("o") + studioChunk(0x4100, chunks)))
        .str();
}

TEST(Kit3ds, ReadsMaterialsAndMeshesAmongChunksThatItDoesNotKnow) {
    const std::string longName(3000, 'n');
    // An object without a mesh: its name must not turn up among the meshes.
    const std::string camera = studioChunk(0x4000, studioName("eye") + studioChunk(0x4700, "lens"));
    const Reading file(
        StudioFile()
            .raw(studioChunk(0x1234, "neither fields nor children") + camera)
            .material(
                {longName, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, 25, "T.RGB", "O.RGB", "R.RGB"})
            .mesh({.name = "wing",
                   .vertices = {{1, 2, 3}, {4, 5, 6}},
                   .textureVertices = {{7, 8}},
                   .faces = {{0, 1, 0}, {300, 1, 2}},
                   .groups = {{"other", {}}, {longName, {1, 0}}}})
            .mesh({.name = "bare"})
            .raw("pad")
            .str() +
        "bytes after the end");
    ASSERT_TRUE(file.succeeded);
    EXPECT_THAT(file.materialNames(), ElementsAre(longName));
    EXPECT_THAT(file.meshNames(), ElementsAre("wing", "bare"));
    // "other" is only the name of a group in the mesh "wing". Naming a material there does not
    // create one.
    EXPECT_THROW(file.material("other"), std::out_of_range);
    EXPECT_THROW(file.mesh("eye"), std::out_of_range);

    using testing::StrEq;
    // Bytes from 0 to 255 and a percentage of 25 come back as fractions from 0 to 1.
    EXPECT_THAT(file.material(longName), FieldsAre(StrEq(longName), FieldsAre(1, 0, 0),
                                                   FieldsAre(0, 1, 0), FieldsAre(0, 0, 1), 0.25f,
                                                   StrEq("T.RGB"), StrEq("O.RGB"), StrEq("R.RGB")));

    const mesh3ds wing = file.mesh("wing");
    ASSERT_EQ(std::tuple(wing.nvertices, wing.ntextverts, wing.nfaces, wing.nmats),
              std::tuple(2, 1, 2, 2u));
    // The second entry is checked, since a wrong element size would not show in the first.
    EXPECT_THAT(wing.vertexarray[1], FieldsAre(4, 5, 6));
    EXPECT_THAT(wing.textarray[0], FieldsAre(7, 8));
    // The index 300 does not fit one byte and lies beyond the mesh's two vertices; it is handed on
    // as it stands.
    EXPECT_THAT(wing.facearray[1].vertices, ElementsAre(300, 1, 2));
    const objmat3ds& group = wing.matarray[1];
    EXPECT_EQ(group.name, longName);
    EXPECT_THAT(std::vector(group.faces, group.faces + group.nfaces), ElementsAre(1, 0));
    // An array that the file lacks is null.
    EXPECT_EQ(file.mesh("bare").textarray, nullptr);
}

TEST(Kit3ds, ColoursComeAsBytesOrFloatsWithOrWithoutATwin) {
    const std::string bytes = chunkOf<std::uint8_t>(0x0011, 0, 51, 255);
    const std::string floats = chunkOf<float>(0x0010, 0, 0.2f, 1);
    // If this twin were taken, each part would be 9/255 and not the expected colour, whichever of
    // the two comes first.
    const std::string otherTwin = chunkOf<std::uint8_t>(0x0012, 9, 9, 9);
    // All cases describe one colour: the byte 51 is 51/255 = 0.2. A twin that stands alone is
    // used, and in the last case NaN becomes 0 and 7 is cut to 1.
    for (const std::string& color :
         {bytes, floats, bytes + otherTwin, otherTwin + floats,
          chunkOf<std::uint8_t>(0x0012, 0, 51, 255), chunkOf<float>(0x0013, 0, 0.2f, 1),
          chunkOf<float>(0x0010, NAN, 0.2f, 7)}) {
        const Reading file(fileWithMaterial(studioChunk(0xa020, color)));
        EXPECT_THAT(file.material("m").diffuse, FieldsAre(0, 0.2f, 1));
    }
}

// Integers are percentages, cut to the range from 0 to 100. A float may be either: 40 is taken as
// a percentage and 0.4 as a fraction, and both give 0.4.
TEST(Kit3ds, PercentagesComeAsIntegersOrFloats) {
    const struct {
        std::string chunk;
        float fraction;
    } cases[] = {
        {chunkOf<std::int16_t>(0x0030, 40), 0.4f}, {chunkOf<std::int16_t>(0x0030, -5), 0},
        {chunkOf<std::int16_t>(0x0030, 900), 1},   {chunkOf<float>(0x0031, 40), 0.4f},
        {chunkOf<float>(0x0031, 0.4f), 0.4f},
    };
    for (const auto& c : cases) {
        const Reading file(fileWithMaterial(studioChunk(0xa040, c.chunk)));
        EXPECT_FLOAT_EQ(file.material("m").shininess, c.fraction);
    }
}

// The kit finds a mesh by name only, so the listed names have to differ from one another. The name
// "box#2" is already taken in the file, so a numbered name for a later "box" must not hide that
// mesh.
TEST(Kit3ds, MeshesThatShareANameCanAllBeAskedFor) {
    StudioFile writer;
    // Marks each mesh by its position, to tell which one a name leads to.
    float x = 0;
    for (const char* name : {"box", "box#2", "box", "box"})
        writer.mesh(studioTriangle(name, "m", x++));
    const Reading file(writer.str());

    std::vector<float> found;
    for (const auto& name : file.meshNames()) found.push_back(file.mesh(name).vertexarray[0].x);
    EXPECT_THAT(found, ElementsAre(0, 1, 2, 3));
}

TEST(Kit3ds, ReadingStopsAtABadChunkAndKeepsTheRecordsBeforeIt) {
    // Only a head, with no body behind it, so `length` can claim what is not there. The smallest
    // true length is 6.
    const auto head = [](std::uint32_t length) {
        return LittleEndianBytes().add<std::uint16_t>(0x1234).add<std::uint32_t>(length).str();
    };
    // Materials and objects begin behind the main chunk's head, the version and the scene's head.
    // A material's other chunks begin 14 bytes in, behind its head and its name chunk; an object's
    // mesh begins 8 bytes in, behind its head and its name, and the mesh's chunks 6 bytes further.
    constexpr std::size_t scene = 6 + 10 + 6;
    const std::string material = StudioFile().material({"m"}).str().substr(scene);
    // In order: a length below the head's own 6 bytes; one beyond the file; a child of 7 bytes in
    // a parent with room for 6; a name without its end; a colour of two floats instead of three;
    // 65535 vertices announced with 4 bytes behind the count; and a face with 6 of its 8 bytes. In
    // the third and fourth cases the sound material behind the fault is not read either.
    const struct {
        std::string bytes;
        std::size_t damage;
        std::vector<std::string> materials, meshes;
    } cases[] = {
        {StudioFile().material({"m"}).raw(head(0)).str(), scene + material.size(), {"m"}, {}},
        {StudioFile().raw(head(0xffffffff)).str(), scene, {}, {}},
        {StudioFile().raw(studioChunk(0xafff, head(7))).material({"after"}).str(),
         scene + 6,
         {},
         {}},
        {StudioFile().raw(studioChunk(0x4000, "unended name")).material({"m"}).str(),
         scene,
         {},
         {}},
        {fileWithMaterial(studioChunk(0xa020, chunkOf<float>(0x0010, 1, 1))),
         scene + 14 + 6,
         {"m"},
         {}},
        {fileWithMesh(chunkOf<std::uint16_t>(0x4110, 65535, 0, 0)), scene + 8 + 6, {}, {"o"}},
        {fileWithMesh(chunkOf<std::uint16_t>(0x4120, 1, 0, 1, 2)), scene + 8 + 6, {}, {"o"}},
    };
    for (const auto& c : cases) {
        const Reading file(c.bytes);
        // Damage inside the main chunk does not fail the load; only `damage` tells of it.
        EXPECT_TRUE(file.succeeded);
        EXPECT_EQ(file.damage, c.damage);
        EXPECT_EQ(file.materialNames(), c.materials);
        EXPECT_EQ(file.meshNames(), c.meshes);
    }
}

// The offset just past the chunk whose head is at `head`, as its length gives it.
std::size_t endOf(const std::string& file, std::size_t head) {
    // The length follows the 2-byte id and includes the head. The name chunk of "m" at offset 28
    // is 6 + 2 = 8 long and so ends at 36.
    return head + readLittleEndian<std::uint32_t>(file.data() + head + 2);
}

// The ends of the chunks that lie one after another from `head` on.
std::vector<std::size_t> endsOf(const std::string& file, std::size_t head, std::size_t count) {
    std::vector<std::size_t> ends;
    // The end of one chunk is the head of the next, so each step starts from the end just stored.
    for (; ends.size() < count; head = ends.back()) ends.push_back(endOf(file, head));
    return ends;
}

TEST(Kit3ds, AFileCutAnywhereKeepsEachChunkThatItHoldsWhole) {
    // The diffuse colour's value has a gamma-corrected twin after it, and the texture map's name a
    // parameter, so that a cut can fall between what a property gives and the property's end.
    const auto rgb = [](std::uint16_t id, auto... values) {
        return chunkOf<std::uint8_t>(id, values...);
    };
    const auto map = [](std::uint16_t id, const char* name, const std::string& after = "") {
        return studioChunk(id, studioChunk(0xa300, studioName(name)) + after);
    };
    const std::string materialChunk = studioChunk(
        0xafff, studioChunk(0xa000, studioName("m")) + studioChunk(0xa010, rgb(0x0011, 255, 0, 0)) +
                    studioChunk(0xa020, rgb(0x0011, 0, 255, 0) + rgb(0x0012, 9, 9, 9)) +
                    studioChunk(0xa030, rgb(0x0011, 0, 0, 255)) +
                    studioChunk(0xa040, chunkOf<std::int16_t>(0x0030, 50)) +
                    map(0xa200, "T.RGB", chunkOf<float>(0xa351, 0)) + map(0xa210, "O.RGB") +
                    map(0xa220, "R.RGB"));
    const std::string good = StudioFile()
                                 .raw(materialChunk)
                                 .mesh({.name = "o",
                                        .vertices = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
                                        .textureVertices = {{1, 1}, {2, 2}, {3, 3}},
                                        .faces = {{0, 1, 2}, {2, 1, 0}},
                                        .groups = {{"m", {1, 0}}}})
                                 .str();
    // The material's chunks: its name, three colours, its shininess and three maps.
    constexpr std::size_t material = 6 + 10 + 6;
    // The entry at i is the end of chunk i and the head of chunk i + 1, so property[1] is where
    // the diffuse colour begins.
    const auto property = endsOf(good, material + 6, 8);
    // Past the property's head and its first colour chunk, 6 + 3 bytes. The twin behind it is not
    // needed for the value.
    const std::size_t diffuse = property[1] + 6 + 9;
    // Past the map's head and the name chunk: 6 bytes of head and 6 for "T.RGB" with its closing
    // zero.
    const std::size_t textureName = property[4] + 6 + 12;
    // The mesh's chunks: its vertices, its texture vertices and its faces, whose material group
    // follows two faces of 8 bytes. The group's entries follow its name and its count.
    const std::size_t mesh = endOf(good, material) + 6 + 2;
    const auto array = endsOf(good, mesh + 6, 3);
    // Head, 16-bit count and both faces. The faces count as read from here on, though their chunk
    // goes on with the group.
    const std::size_t faces = array[1] + 6 + 2 + 2 * 8;
    const std::size_t entries = faces + 6 + 2 + 2;

    // The full size is left out, since only a file that was cut must report damage.
    for (std::size_t size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        const Reading file(good.substr(0, size));
        // The main chunk's head is enough for a load to succeed; with less there is neither a
        // database to use nor a damage to report.
        ASSERT_EQ(file.succeeded, size >= 6);
        ASSERT_EQ(file.damage.has_value(), size >= 6);
        // `end` is the offset just past an item, so a file of exactly that size still holds it.
        const auto has = [&](std::size_t end) { return size >= end; };

        ASSERT_EQ(file.materialNames().size(), has(property[0]));
        if (has(property[0])) {
            const Material m = file.material("m");
            EXPECT_EQ(std::tuple(m.ambient.r, m.diffuse.g, m.specular.b, m.shininess),
                      std::tuple(has(property[1]), has(diffuse), has(property[3]),
                                 has(property[4]) ? 0.5f : 0));
            EXPECT_EQ(std::tuple(std::string(m.textureMap), std::string(m.opacityMap),
                                 std::string(m.reflectionMap)),
                      std::tuple(has(textureName) ? "T.RGB" : "", has(property[6]) ? "O.RGB" : "",
                                 has(property[7]) ? "R.RGB" : ""));
        }

        // A mesh is listed as soon as its own head is whole, before any of its arrays.
        ASSERT_EQ(file.meshNames().size(), has(mesh + 6));
        if (!has(mesh + 6)) continue;
        const mesh3ds o = file.mesh("o");
        // Vertices, texture vertices and faces come whole or not at all, hence 0 or the full
        // count.
        EXPECT_EQ(std::tuple(o.nvertices, o.ntextverts, o.nfaces, o.nmats),
                  std::tuple(has(array[0]) * 3, has(array[1]) * 3, has(faces) * 2,
                             std::size_t{has(faces + 6 + 2)}));
        if (o.nmats == 1) {
            const std::vector<std::uint16_t> listed{1, 0};
            // A group, in contrast, keeps the entries that were read. They take 2 bytes each, so 3
            // bytes behind the count give 3 / 2 = 1 entry. The comparison comes first because the
            // unsigned difference would wrap.
            const std::size_t whole =
                size < entries ? 0 : std::min<std::size_t>(2, (size - entries) / 2);
            const objmat3ds& group = o.matarray[0];
            EXPECT_EQ(std::vector(group.faces, group.faces + group.nfaces),
                      std::vector(listed.begin(), listed.begin() + whole));
        }
    }
    // A whole head with another id than the main chunk's is not accepted.
    EXPECT_FALSE(Reading(studioChunk(0x4d4e, "")).succeeded);
}

TEST(Kit3ds, ClosingAFileMakesRoomForAnother) {
    const TempDir folder;
    const std::string path = folder.write("model.3ds", "");
    EXPECT_EQ(OpenFile3ds((path + "x").c_str(), "rb"), nullptr);

    // Opens the same file until the kit refuses, which has to happen after 252. Closing one must
    // then free a place that the next open can take.
    std::vector<File*> files;
    while (File* const file = OpenFile3ds(path.c_str(), "rb")) files.push_back(file);
    ASSERT_EQ(files.size(), 252u);
    CloseFile3ds(files.back());
    files.back() = OpenFile3ds(path.c_str(), "rb");
    EXPECT_NE(files.back(), nullptr);
    for (File* const file : files) CloseFile3ds(file);
}

}  // namespace
