/*
 * Writes 3D Studio files into a temporary folder, loads them through the kx file path and checks
 * the triangles, states and notices that come out. The Studio fixture owns the folder, the path
 * setting and the recorded notices, and its load does the round trip. Triangles are told apart by
 * the x of their first corner, which the tests choose. The damage tests compute byte positions
 * from the chunk layout: a head of 6 bytes, made of a 2-byte id and a 4-byte length that counts
 * the head too, then the content.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kx/file.h"
#include "kx/implicitBuilder.h"
#include "kx/material.h"
#include "kx/texture.h"
#include "libkx3ds/imerge.h"
#include "libkx3ds/kx3ds.h"
#include "support/bytes.h"
#include "support/notices.h"
#include "support/rgbImage.h"
#include "support/scene.h"
#include "support/studioFile.h"
#include "support/tempDir.h"

namespace {

using namespace support;
using testing::ElementsAre;

class Studio : public testing::Test {
protected:
    // The path has to be set before a load, because models and images are then asked for by bare
    // name. The image names are in lower case, while some materials spell them in capitals.
    Studio() {
        kxFilePath(folder.path().c_str());
        for (const char* name : {"brick.rgb", "sky.rgba"}) {
            folder.write(name, RgbImage::filled(2, 2, {1, 2, 3}).verbatim());
        }
    }
    // The path is dropped here, before the members and with them the folder are destroyed.
    ~Studio() override { kxFilePath(nullptr); }

    // Each load replaces the previous MODEL.3DS, so a test that loads twice sees only the later
    // file.
    Scene load(const std::string& bytes) {
        folder.write("MODEL.3DS", bytes);
        return Scene::load("MODEL.3DS");
    }
    Scene load(const StudioFile& file) { return load(file.str()); }

    const TempDir folder;
    Notices notices{KxNotifyInfo};
};

// That of the triangle whose first corner is at `x`.
const kxGeoSet* geoSetAt(const Scene& scene, float x) {
    // Comparing floats with == works here because the tests use small whole numbers, which a float
    // holds exactly. A missing triangle throws, so callers can use the result without a null
    // check.
    for (const Triangle& triangle : scene.triangles()) {
        if (triangle.corners[0].position.x == x) return triangle.geoSet;
    }
    throw std::out_of_range("no such triangle");
}

bool isReflection(const Scene& scene, const kxGeoSet* geoSet) {
    // Reflecting geometry is gathered under the group named texgen, so being found below it is
    // what counts.
    return testing::Value(Scene(scene.find("texgen")).geoSets(), testing::Contains(geoSet));
}

TEST_F(Studio, EachMaterialGivesItsOwnStateWhateverCameBefore) {
    // Rows with and without images alternate, so that a setting left over from one material would
    // show in the next. A usable reflection map wins over the texture map. In the last row the
    // reflection map is refused: the material ends up without an image but keeps the grey that its
    // texture map brought.
    const struct {
        const char *textureMap, *reflectionMap;
        std::string image;
        bool isGrey, reflects;
    } cases[] = {
        {"BRICK.RGB", "", "brick.rgb", true, false},       {"", "", "", false, false},
        {"BRICK.RGB", "Sky.RGBA", "sky.rgba", true, true}, {"BRICK.JPG", "", "", false, false},
        {"", "sky.rgba", "sky.rgba", true, true},          {"a.b", "a.b", "", false, false},
        {"brick.rgb", "sky.gif", "", true, false},
    };
    StudioFile file;
    for (int i = 0; i < std::ssize(cases); ++i) {
        const std::string name = "m" + std::to_string(i);
        // The row's index is also the triangle's x, by which its geometry is found again below.
        file.mesh(studioTriangle("o", name, i));
        file.material({name,
                       {51, 0, 0},
                       {0, 255, 0},
                       {0, 0, 255},
                       std::int16_t(10 * i),
                       cases[i].textureMap,
                       "MASK.TGA",
                       cases[i].reflectionMap});
    }
    const Scene scene = load(file);
    ASSERT_EQ(scene.outline(), "Group:MODEL.3DS(Geode Group:texgen(Geode))");

    for (int i = 0; i < std::ssize(cases); ++i) {
        SCOPED_TRACE(i);
        const auto& c = cases[i];
        const kxGeoSet* const geoSet = geoSetAt(scene, i);
        const kxGeoState& state = *geoSet->getGState();
        EXPECT_EQ(state.getMode(KxStateLighting), 1);
        EXPECT_EQ(state.getMode(KxStateFaceCulling), 0x405);
        EXPECT_EQ(state.getMode(KxStateTexturing), !c.image.empty());
        EXPECT_EQ(isReflection(scene, geoSet), c.reflects);

        // A texture may be attached without having an image, so its name counts only if there is
        // one.
        const auto* const texture = kx::cast<kxTexture>(state.getAttr(KxStateAttrTexture));
        EXPECT_EQ(texture && texture->getImage(nullptr) ? texture->getName() : "", c.image);

        const auto& material = kx::cast<kxMaterial>(state.getAttr(KxStateAttrMaterial))->settings;
        // A material with a usable map gives up its own colours for these greys. Otherwise the
        // bytes are divided by 255, so 51 becomes 0.2.
        const std::vector<kxVec3> grey{{0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}, {1, 1, 1}};
        const std::vector<kxVec3> own{{0.2f, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        EXPECT_EQ((std::vector{material.ambient, material.diffuse, material.specular}),
                  c.isGrey ? grey : own);
        // The file gives shininess in percent: row 3 stores 30 and must come out as 0.3.
        EXPECT_FLOAT_EQ(material.shininess, 0.1f * i);
    }
    EXPECT_EQ(notices.count("  Converting and merging texture images"), 2);
    EXPECT_EQ(notices.count("Can not use yb to convert image"), 2);
}

TEST_F(Studio, OnlySoundFacesInGroupsBecomeTriangles) {
    // Of the faces, 0 is in no group, 2 refers to vertex 4 where the last is 3, and the group's
    // entry 3 names no face. That leaves face 1, with vertices 1, 2 and 0 in that order.
    const Scene scene = load(StudioFile()
                                 .material({"m"})
                                 .material({"unused"})
                                 .mesh({
                                     .name = "o",
                                     .vertices = {{0, 0, 0}, {2, 0, 0}, {0, 0, 3}, {9, 9, 9}},
                                     .textureVertices = {{0, 0}, {1, 0}, {0, 1}, {5, 5}},
                                     .faces = {{0, 1, 3}, {1, 2, 0}, {0, 1, 4}},
                                     .groups = {{"m", {2, 1, 3}}},
                                 }));
    const auto vertices = scene.vertices();
    ASSERT_EQ(vertices.size(), 3u);
    EXPECT_EQ(vertices[0].position, (kxVec3{2, 0, 0}));
    EXPECT_EQ(vertices[1].position, (kxVec3{0, 0, 3}));
    EXPECT_EQ(vertices[1].texCoord, (kxVec2{0, 1}));
    // The normal follows from the order of the corners: the edges (-2, 0, 3) and (-2, 0, 0) have
    // the cross product (0, -6, 0), which is scaled to length 1.
    EXPECT_EQ(vertices[2].normal, (kxVec3{0, -1, 0}));
    // Materials are counted as the file defines them, used or not, but triangles only after the
    // unsound ones are dropped.
    EXPECT_THAT(notices.texts(), ElementsAre("kxdLoadFile_3ds: MODEL.3DS",
                                             "  Input Data:", "    Input materials:           2",
                                             "    Input triangles:           1"));
}

TEST_F(Studio, AMeshWithTooFewTextureVerticesIsUntextured) {
    StudioMesh whole = studioTriangle("whole", "m", 0);
    StudioMesh lacking = studioTriangle("lacking", "m", 5);
    // Three texture vertices are just enough for the triangle's three vertices. With two, the mesh
    // loses its texture coordinates altogether but keeps its triangle.
    whole.textureVertices.resize(3);
    lacking.textureVertices.resize(2);
    const Scene scene = load(StudioFile().material({"m"}).mesh(whole).mesh(lacking));
    EXPECT_TRUE(geoSetAt(scene, 0)->texCoords());
    EXPECT_FALSE(geoSetAt(scene, 5)->texCoords());
}

TEST_F(Studio, AMaterialThatTheFileDoesNotDefineGivesTheDefaultState) {
    // This first file does define the material. If anything of it outlived the load, the second
    // file would find it under the same name.
    load(StudioFile().material({"elsewhere"}).mesh(studioTriangle("o", "elsewhere")));
    const Scene scene = load(StudioFile()
                                 .material({.name = "here", .reflectionMap = "sky.rgba"})
                                 .mesh(studioTriangle("a", "here", 0))
                                 .mesh(studioTriangle("b", "elsewhere", 5)));
    // Inheriting everything means that the state sets nothing itself, not even what the reflecting
    // material before it used.
    EXPECT_EQ(kxGetGStateInherit(geoSetAt(scene, 5)->getGState()), KxStateAll);
    EXPECT_FALSE(isReflection(scene, geoSetAt(scene, 5)));
}

TEST_F(Studio, NamesOfAnyLengthAreToldApart) {
    // The two material names differ only in their 2001st character, so a fixed buffer or a
    // shortened comparison would confuse them.
    const std::string stem(2000, 'x');
    const Scene scene = load(StudioFile()
                                 .material({.name = stem + "1", .textureMap = stem + ".RGB"})
                                 .material({stem + "2"})
                                 .mesh(studioTriangle(stem, stem + "1")));
    const kxObject* texture = geoSetAt(scene, 0)->getGState()->getAttr(KxStateAttrTexture);
    ASSERT_NE(texture, nullptr);
    // The image does not exist, yet the texture is there with its name in lower case and a notice
    // tells of the loss.
    EXPECT_EQ(kx::cast<kxTexture>(texture)->getName(), stem + ".rgb");
    EXPECT_TRUE(notices.contains("xxx.rgb is missing or damaged"));
}

TEST_F(Studio, AFileWithNothingToShowGivesNoNode) {
    StudioMesh ungrouped = studioTriangle("o", "m");
    // Faces become triangles only through a group, so this mesh has none to give although its
    // vertices and faces are whole.
    ungrouped.groups.clear();
    EXPECT_FALSE(load(StudioFile().mesh(ungrouped)));
    EXPECT_TRUE(notices.contains("    Input triangles:           0"));

    // The notices of the first load must go, since the remaining cases are expected to add none at
    // all.
    notices.clear();
    EXPECT_FALSE(load(StudioFile().material({"m"})));
    for (const char* name : {"absent.3ds", "", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(kxdLoadFile_3ds(name), nullptr);
    }
    EXPECT_EQ(notices.text(), "");
}

TEST_F(Studio, AFileThatDoesNotBeginWithAMainChunkIsRefused) {
    const std::string good = StudioFile().mesh(studioTriangle("o", "m")).str();
    // Dropping 6 bytes removes the main chunk's head, so that another chunk comes first. Keeping
    // only 5 leaves a head that is itself incomplete.
    for (const std::string& bytes :
         {std::string("plain text"), good.substr(6), good.substr(0, 5)}) {
        notices.clear();
        EXPECT_FALSE(load(bytes));
        ASSERT_THAT(
            notices.texts(),
            ElementsAre("kxdLoadFile_3ds: MODEL.3DS is damaged or is not a 3D Studio file"));
        EXPECT_EQ(notices.all()[0].level, KxNotifyWarning);
    }
}

// The chunk whose head is at `head` gives `length` as its length.
std::string withLength(std::string bytes, std::size_t head, std::uint32_t length) {
    // The length follows the 2-byte id and is little-endian. Only this number changes, so the
    // bytes and the lengths of the surrounding chunks stay as they were.
    byteOrder::encode<std::endian::little>(&bytes.at(head + 2), length);
    return bytes;
}

// The mesh chunk that the writer gives `mesh`, which it puts last in its object.
std::string meshChunk(const StudioMesh& mesh) {
    const std::string file = StudioFile().mesh(mesh).str();
    // The mesh starts after the object's name and its closing zero. As it is the last thing in the
    // file, the rest of the bytes are exactly that chunk.
    return file.substr(file.find(studioName(mesh.name)) + mesh.name.size() + 1);
}

TEST_F(Studio, ADamagedFileKeepsTheMaterialsAndObjectsThatLieWholeBeforeTheDamage) {
    const StudioFile before =
        StudioFile().material({"m", {51, 0, 0}}).mesh(studioTriangle("first", "m", 0));
    const StudioMesh triangle = studioTriangle("second", "m", 5);
    const std::string scene = StudioFile(before).mesh(triangle).str();
    const std::string whole =
        StudioFile(before).mesh(triangle).keyframer(studioChunk(0xb00a, "keys")).str();
    // The keyframer comes after the objects, so the file without it ends just where its head would
    // begin.
    const std::size_t keyframer = scene.size();
    // Past the object's head, its name and the mesh's head; the material group comes last.
    const std::size_t second = scene.find(studioName("second")) - 6;
    // Past the object's head, the seven bytes of second with its end, and the mesh's head.
    const std::size_t vertices = second + 6 + 7 + 6;
    // A head, the name m with its end, the count and a single face index make 12 bytes.
    const std::size_t group = scene.size() - (6 + 2 + 2 + 2);
    // Past the vertex list's head, its count and three vertices.
    const std::size_t faces = vertices + 6 + 2 + 3 * 12;
    // Counted from the head of a face list, this is three bytes into the first face, so no face is
    // complete.
    const std::size_t inFirstFace = 6 + 2 + 3;
    // The same object with a second mesh, whose faces would index the first's vertices if the
    // two were mixed, or a second list of vertices.
    const std::string laterMesh = meshChunk(studioTriangle("second", "m", 7));
    const std::string twoMeshes =
        StudioFile(before)
            .raw(studioChunk(0x4000, studioName("second") +
                                         meshChunk(studioTriangle("second", "m", 5)) + laterMesh))
            .str();
    const std::size_t later = twoMeshes.size() - laterMesh.size();
    StudioMesh laterVertices = triangle;
    // Takes only the vertex list out of the later mesh: the mesh head is skipped, and 6 + 2 + 36
    // bytes remain.
    laterVertices.meshChunks = laterMesh.substr(6, 6 + 2 + 3 * 12);
    const std::string twoVertexLists = StudioFile(before).mesh(laterVertices).str();
    const std::size_t laterList = twoVertexLists.size() - (6 + 2 + 3 * 12);
    StudioMesh withMatrix = triangle;
    withMatrix.meshChunks = studioChunk(0x4160, std::string(48, '\0'));
    const std::string matrixScene = StudioFile(before).mesh(withMatrix).str();
    // The matrix is the last chunk of the file, with 6 bytes of head and 48 of content.
    const std::size_t matrix = matrixScene.size() - 54;
    // A length counts the head, so 5 is less than the smallest possible length, 6. A reader that
    // trusted it would land inside the head it had just read.
    const std::string shortHead =
        LittleEndianBytes().add<std::uint16_t>(0x1234).add<std::uint32_t>(5).str();
    const std::string withShortHead = StudioFile(before).raw(shortHead).mesh(triangle).str();
    const std::size_t shortAt = withShortHead.find(shortHead);

    // The field chunk is the place of the chunk that the warning blames, and lostFrom the first
    // byte left out, which can lie elsewhere. A cut that leaves the keyframer's head blames the
    // keyframer; when that head is gone too, the main chunk at 0 is blamed. A material group keeps
    // its complete entries, so the loss starts 10 bytes in, after head, name and count. A damaged
    // later mesh is lost from its own head, and the first mesh of that object stays.
    const struct {
        const char* damage;
        std::string bytes;
        std::size_t chunk, lostFrom;
        std::vector<float> kept;
    } cases[] = {
        {"a keyframer that runs past the file",
         withLength(whole, keyframer, whole.size() - keyframer + 80),
         keyframer,
         keyframer,
         {0, 5}},
        {"the last byte cut", whole.substr(0, whole.size() - 1), keyframer, keyframer, {0, 5}},
        {"the keyframer cut off", whole.substr(0, keyframer), 0, keyframer, {0, 5}},
        {"a length shorter than a head", withShortHead, shortAt, shortAt, {0}},
        {"vertices that run past their mesh",
         withLength(scene, vertices, 1000),
         vertices,
         vertices,
         {0}},
        {"a cut in a material group", scene.substr(0, scene.size() - 1), group, group + 10, {0}},
        {"a cut in a face list", scene.substr(0, faces + inFirstFace), faces, faces, {0}},
        {"a cut in the faces of a later mesh",
         twoMeshes.substr(0, later + 6 + (faces - vertices) + inFirstFace),
         later + 6 + (faces - vertices),
         later,
         {0, 5}},
        {"a cut in a later list of vertices",
         twoVertexLists.substr(0, twoVertexLists.size() - 1),
         laterList,
         laterList,
         {0, 5}},
        {"a mesh matrix that runs past its mesh",
         withLength(matrixScene, matrix, 1000),
         matrix,
         matrix,
         {0, 5}},
        {"a main chunk shorter than a head", withLength(whole, 0, 5), 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        notices.clear();
        const Scene loaded = load(c.bytes);
        std::vector<float> kept;
        for (const Triangle& triangle : loaded.triangles())
            kept.push_back(triangle.corners[0].position.x);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(static_cast<bool>(loaded), !c.kept.empty());
        // Wherever something is kept, the first triangle is among it and must still have its
        // material, whose red of 51 reads as 0.2.
        if (loaded) {
            const kxGeoState& state = *geoSetAt(loaded, 0)->getGState();
            const auto* const material = kx::cast<kxMaterial>(state.getAttr(KxStateAttrMaterial));
            EXPECT_EQ(material->settings.ambient, (kxVec3{0.2f, 0, 0}));
        }
        ASSERT_FALSE(notices.all().empty());
        EXPECT_EQ(notices.all()[0].text, "  chunk at byte " + std::to_string(c.chunk) +
                                             " in MODEL.3DS: damaged, so everything from byte " +
                                             std::to_string(c.lostFrom) + " on is left out");
        EXPECT_EQ(notices.all()[0].level, KxNotifyWarning);
        // The damage is reported once, even where the cut also leaves the enclosing chunks too
        // short.
        EXPECT_EQ(notices.count("damaged"), 1);
    }
}

// A face, by its corners in any order.
using Corners = std::array<std::array<float, 3>, 3>;

// Putting the corners in order makes two faces equal whichever corner they start from. It also
// hides their winding, which these comparisons therefore do not check.
Corners sorted(Corners corners) {
    std::sort(corners.begin(), corners.end());
    return corners;
}

std::vector<Corners> facesOf(const Scene& scene) {
    std::vector<Corners> faces;
    for (const Triangle& triangle : scene.triangles()) {
        Corners corners;
        for (int i = 0; i < 3; ++i) {
            const kxVec3& p = triangle.corners[i].position;
            corners[i] = {p.x, p.y, p.z};
        }
        faces.push_back(sorted(corners));
    }
    // Geometry is grouped by material when loaded, so faces need not come out in file order.
    // Sorting lets two lists be compared directly, and a face that came out twice would still
    // show.
    std::sort(faces.begin(), faces.end());
    return faces;
}

struct Listed {
    std::size_t end;  ///< of the face's entry in its group
    Corners face;
};

// Each face as the mesh's groups list it in `file`.
std::vector<Listed> listedFaces(const std::string& file, const StudioMesh& mesh) {
    std::vector<Listed> listed;
    // The search starts at the mesh's own name, so an identical group in an earlier mesh is not
    // taken for this one.
    std::size_t from = file.find(studioName(mesh.name));
    for (const auto& group : mesh.groups) {
        LittleEndianBytes list;
        list.add<std::uint16_t>(group.faces.size());
        for (const std::uint16_t face : group.faces) list.add<std::uint16_t>(face);
        from = file.find(studioChunk(0x4130, studioName(group.material) + list.str()), from);
        // The end of the group's head, name and count, just before the first index. For early that
        // is 6 + 5 + 1 + 2 = 14 bytes in, so its first entry ends at 16 and its second at 18.
        std::size_t end = from + 6 + group.material.size() + 1 + 2;
        for (const std::uint16_t face : group.faces) {
            Corners corners;
            for (int i = 0; i < 3; ++i) corners[i] = mesh.vertices.at(mesh.faces.at(face)[i]);
            listed.push_back({end += 2, sorted(corners)});
        }
    }
    return listed;
}

std::size_t lostFrom(const Notices& notices) {
    const std::string& text = notices.all().at(0).text;
    // Reads the digits after the phrase, which is 10 characters long, and stops at the first
    // character that is not one. It takes the first notice, so the list must be cleared before the
    // load in question.
    return std::stoul(text.substr(text.find("from byte ") + 10));
}

TEST_F(Studio, AFileCutAnywhereKeepsTheFacesThatItListsWhole) {
    const std::string matrix = studioChunk(0x4160, std::string(48, '\1'));
    const std::string smoothing = studioChunk(0x4150, std::string(12, '\2'));
    const std::string unknown = studioChunk(0x4165, "\3");
    // The meshes put side chunks before and after the ones that matter, and list faces out of
    // order: a cut inside the group {2, 0} must keep face 2 without face 0. Their x ranges do not
    // overlap, so a face mixed from two meshes would not match.
    const StudioMesh meshes[] = {
        {.name = "first",
         .vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
         .textureVertices = {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
         .faces = {{0, 1, 2}, {0, 2, 3}},
         .groups = {{"early", {0, 1}}},
         .meshChunks = matrix},
        {.name = "second",
         .vertices = {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}, {5, 2, 0}},
         .faces = {{0, 1, 2}, {0, 2, 3}, {3, 2, 4}},
         .groups = {{"early", {2, 0}}, {"late", {1}}},
         .meshChunks = unknown + matrix,
         .faceChunks = smoothing},
        studioTriangle("third", "late", 10),
    };
    const std::string camera = studioChunk(0x4000, studioName("eye") + studioChunk(0x4700, "lens"));
    // The material late is defined after the meshes that use it, so many of the cuts lose the
    // material while its faces must remain.
    const std::string file = StudioFile()
                                 .material({"early", {51, 0, 0}})
                                 .mesh(meshes[0])
                                 .raw(camera)
                                 .mesh(meshes[1])
                                 .mesh(meshes[2])
                                 .material({"late", {0, 51, 0}})
                                 .keyframer(studioChunk(0xb00a, "keys"))
                                 .str();
    std::vector<Listed> listed;
    for (const StudioMesh& mesh : meshes)
        std::ranges::copy(listedFaces(file, mesh), back_inserter(listed));

    // Below 6 bytes there is no complete main head and the file is refused outright. The full size
    // is left out because it would give no warning.
    for (std::size_t size = 6; size < file.size(); ++size) {
        SCOPED_TRACE(size);
        std::vector<Corners> expected;
        for (const Listed& face : listed) {
            // A face counts as soon as the two bytes of its group entry are whole, even when its
            // group and mesh are cut off right after.
            if (face.end <= size) expected.push_back(face.face);
        }
        std::sort(expected.begin(), expected.end());
        notices.clear();
        const Scene scene = load(file.substr(0, size));
        ASSERT_EQ(facesOf(scene), expected);
        ASSERT_EQ(static_cast<bool>(scene), !expected.empty());
        ASSERT_EQ(notices.count("damaged"), 1);

        // Nothing before the place that the warning names is lost.
        const std::size_t loss = lostFrom(notices);
        ASSERT_LE(loss, size);
        notices.clear();
        // Cutting at the named byte gives the same faces, so the bytes from there to the first cut
        // added nothing. The second load must also name the same byte, which shows that the
        // reported place is settled.
        ASSERT_EQ(facesOf(load(file.substr(0, loss))), expected);
        ASSERT_EQ(lostFrom(notices), loss);
    }
}

TEST_F(Studio, RepeatedLoadsUseNothingUp) {
    const StudioFile file = StudioFile()
                                .material({.name = "m", .reflectionMap = "sky.rgba"})
                                .mesh(studioTriangle("o", "m"));
    // Taken before the first load, so that load too has to give back all that it allocates.
    const std::size_t allocations = kxGetNumAllocations();
    load(file);
    // A new state gets the next number in a row. If the loads below registered states of their
    // own, the number after them would be higher than token + 1.
    const int token = kxdAddState("before", 4);
    for (int i = 0; i < 300; ++i) {
        // A refused file alternates with a good one, so the path that gives up early is checked
        // for leftovers too.
        ASSERT_FALSE(load("damaged"));
        ASSERT_TRUE(load(file));
    }
    EXPECT_EQ(kxdAddState("after", 4), token + 1);
    EXPECT_EQ(kxGetNumAllocations(), allocations);
}

TEST_F(Studio, MergingAcceptsOnlyTheExactExtensions) {
    char out[16];
    // Zero means success, and the name is copied out unchanged; the mask plays no part in it.
    EXPECT_EQ(mergeTextures("a.b.rgba", "mask", out), 0);
    EXPECT_STREQ(out, "a.b.rgba");
    // The name alone would do, but without a place for the result the call fails.
    EXPECT_EQ(mergeTextures("a.rgb", nullptr, nullptr), 1);
    // Capitals are refused here, although a material may name BRICK.RGB: the loader puts names in
    // lower case first. On refusal the output becomes an empty string, so nothing of the earlier
    // result stays.
    for (const char* name : {"a.RGB", "a.rgbx", "a.rgb.gz", "rgb"}) {
        EXPECT_EQ(mergeTextures(name, nullptr, out), 1) << name;
        EXPECT_STREQ(out, "");
    }
}

}  // namespace
