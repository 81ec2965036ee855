/*
 * Checks how files are found by name, how a loader is chosen by extension and how RGB images are
 * read. The lookup tests set a list of folders with kxFilePath, search it with kxFindFile and then
 * ask why a name was not found, so both the list and the reason carry over between calls. The
 * image tests build files byte by byte, alter some at fixed offsets, and load them into a texture
 * that one test uses throughout, which also shows what a failed load leaves behind.
 */
#include <unistd.h>

#include <climits>
#include <filesystem>

#include <gtest/gtest.h>

#include "kx/file.h"
#include "kx/loader.h"
#include "kx/texture.h"
#include "support/bytes.h"
#include "support/notices.h"
#include "support/rgbImage.h"
#include "support/scene.h"
#include "support/tempDir.h"

namespace {

using namespace support;

TEST(FindFile, TriesTheNameThenEachFolderThenItsLastComponentAndSaysWhyItFindsNone) {
    const TempDir dir;
    const std::string whole = dir.write("second/tex/a.rgb", "");
    const std::string last = dir.write("first/a.rgb", "");
    dir.write("first/tex/a.rgb/b", "");
    const std::filesystem::path first = dir.path() + "/first";
    std::filesystem::create_symlink("loop", first / "loop");
    std::filesystem::create_symlink("pong", first / "ping");
    std::filesystem::create_symlink("ping", first / "pong");
    std::filesystem::create_symlink("missing", first / "dangling");
    // The list mixes a backslash, an empty entry between two colons and a trailing slash, and the
    // paths found must come out in plain form all the same.
    kxFilePath((dir.path() + "\\first::" + dir.path() + "/second/").c_str());

    // An empty path means that the name must not be found. A null reason goes with names that are
    // simply missing, and a dangling link counts as one of them.
    const struct {
        std::string name, path;
        const char* why;
    } cases[] = {
        {whole, whole, nullptr},
        {"tex/a.rgb", whole, nullptr},  // past a folder of that name
        {"tex\\a.rgb", whole, nullptr},
        {"../../elsewhere/a.rgb", last, nullptr},
        {"C:\\models\\a.rgb", last, nullptr},
        {"tex", "", "is a directory"},
        {"/dev/zero", "", "is not a regular file"},
        {std::string(300, 'b'), "", "path too long"},
        {"loop", "", "too many levels of symbolic links"},
        {"ping", "", "too many levels of symbolic links"},
        {"dangling", "", nullptr},
        {"b.rgb", "", nullptr},
        {"", "", nullptr},
    };
    for (const auto& c : cases) {
        char path[256] = "stale";
        EXPECT_EQ(kxFindFile(c.name.c_str(), path, KxFileReadable), !c.path.empty()) << c.name;
        EXPECT_EQ(path, c.path);
        EXPECT_STREQ(kxWhyNotFound(), c.why) << c.name;
    }

    // The buffer needs room for the path and its terminating zero. With one byte less the search
    // must fail, not cut the path short.
    std::vector<char> exact(last.size() + 1);
    EXPECT_TRUE(kxFindFile("a.rgb", exact, KxFileReadable));
    exact.pop_back();
    EXPECT_FALSE(kxFindFile("a.rgb", exact, KxFileReadable));
    EXPECT_STREQ(kxWhyNotFound(), "path too long");
    // Even the superuser may not run a file that nobody may run.
    char wide[PATH_MAX];
    EXPECT_FALSE(kxFindFile("a.rgb", wide, X_OK));
    EXPECT_STREQ(kxWhyNotFound(), "permission denied");
    EXPECT_TRUE(kxFindFile("a.rgb", wide, KxFileReadable));
    EXPECT_EQ(kxWhyNotFound(), nullptr);
    // The list of folders would outlive this test, so it is cleared for those that follow.
    kxFilePath(nullptr);
}

TEST(FindFile, KeepsWhyANameWasNotFoundUntilItIsFoundOrAnotherIsNot) {
    const TempDir dir;
    const std::string name = dir.write("a.rgb", "");
    const std::string other = dir.write("b.rgb", "");
    char small[8];
    char wide[PATH_MAX];

    EXPECT_FALSE(kxFindFile(name.c_str(), small, KxFileReadable));
    ASSERT_TRUE(kxFindFile(other.c_str(), wide, KxFileReadable));
    EXPECT_EQ(kxWhyNotFound(), nullptr);
    EXPECT_STREQ(kxWhyNotFoundFor(name.c_str()), "path too long");
    EXPECT_EQ(kxWhyNotFoundFor(other.c_str()), nullptr);

    ASSERT_TRUE(kxFindFile(name.c_str(), wide, KxFileReadable));
    EXPECT_EQ(kxWhyNotFoundFor(name.c_str()), nullptr);

    EXPECT_FALSE(kxFindFile(name.c_str(), small, KxFileReadable));
    EXPECT_FALSE(kxFindFile(dir.path().c_str(), wide, KxFileReadable));
    // Only the latest failed name is remembered, so the failure of the folder has pushed this one
    // out.
    EXPECT_EQ(kxWhyNotFoundFor(name.c_str()), nullptr);
    EXPECT_STREQ(kxWhyNotFoundFor(dir.path().c_str()), "is a directory");
}

TEST(Loader, APluginIsOpenedByItsExtensionAndInitialisedOnce) {
    const TempDir dir;
    EXPECT_TRUE(kxdInitConverter("probe"));
    for (const char* name : {"a.probe", "b.x.PROBE"}) {
        const Scene scene = Scene::load(dir.write(name, ""));
        ASSERT_TRUE(scene);
        EXPECT_STREQ(scene.root()->getName(), "init1");
    }
    // Near misses: among them an empty extension, the beginning of a known one, and a dot that
    // belongs to a folder instead of the file.
    for (const char* name : {"a.unknown", "probe", "a.", "a.prob", "a.probe/../probe", "a.flt1"}) {
        const Notices notices;
        EXPECT_FALSE(Scene::load(name)) << name;
        EXPECT_TRUE(notices.contains("no loader for the extension")) << name;
    }
}

class Rgb : public testing::Test {
protected:
    bool load(const std::string& bytes) {
        return texture->loadFile(dir.write("image.x", bytes).c_str());
    }

    static RgbImage pattern(int width, int planes) {
        RgbImage image{width, 3, planes, {}};
        // With one plane, row 0 gets 30 differing values and then 271 zeros, so the packed form
        // meets both changing samples and runs longer than the 127 that one count can hold.
        for (int i = 0; i < width * 3 * planes; ++i)
            image.texels.push_back(i % 600 < 30 ? i : i % planes);
        return image;
    }

    TempDir dir;
    kx::Ref<kxTexture> texture = new kxTexture;
};

TEST_F(Rgb, BothKindsOfRowGiveInterleavedTexelsInPaddedRows) {
    for (int planes = 1; planes <= 4; ++planes) {
        const RgbImage image = pattern(301, planes);
        for (const std::string& bytes : {image.verbatim(), image.runLength()}) {
            ASSERT_TRUE(load(bytes));
            kx::ImageShape shape;
            const std::uint8_t* texels = texture->getImage(&shape);
            ASSERT_EQ(std::tuple(shape.components, shape.width, shape.height, shape.depth),
                      std::tuple(planes, 301, 3, 1));
            // This is 301 * planes rounded up to a multiple of four: 304, 604, 904 and 1204 for
            // one to four planes.
            const int stride = 300 * planes + 4;
            for (int y = 0; y < 3; ++y) {
                const auto* row = &image.texels[y * 301 * planes];
                EXPECT_TRUE(std::equal(row, row + 301 * planes, texels + y * stride));
            }
        }
    }
}

TEST_F(Rgb, WideSamplesKeepTheirHighByte) {
    BigEndianBytes file;
    file.addBytes(RgbImage::filled(3, 1, {0}).runLength().substr(0, 512)).put<std::uint8_t>(3, 2);
    // The row starts at 520, behind the header, one row start and one row length. Its five words
    // say: repeat 0x1234 twice, copy one sample, 0x5678, and stop.
    file.add<std::array<std::uint32_t, 2>>({520, 10}).add<std::array<std::uint16_t, 5>>(
        {2, 0x1234, 0x81, 0x5678, 0});
    ASSERT_TRUE(load(file.str()));
    // Three texels lie in a row of four bytes, and the comparison relies on the padding byte being
    // zero to end the string.
    EXPECT_STREQ(reinterpret_cast<char*>(texture->getImage(nullptr)), "\x12\x12\x56");
}

TEST_F(Rgb, ADamagedOrCutOffFileDoesNotLoadButStillNamesTheTexture) {
    const RgbImage image = pattern(5, 3);
    ASSERT_TRUE(load(image.verbatim()));
    for (const std::string& whole : {image.verbatim(), image.runLength()}) {
        for (std::size_t size = 500; size < whole.size(); ++size)
            EXPECT_FALSE(load(whole.substr(0, size))) << size;
    }

    // The offsets are into the packed file. Its 3 rows of 3 planes have 9 row starts, which take
    // 36 bytes after the header, so the row lengths begin at 512 + 36.
    const struct {
        const char* what;
        std::size_t offset;
        std::uint16_t value;
    } damage[] = {
        {"magic", 0, 475},
        {"storage", 2, 0x0201},
        {"sample size", 2, 0x0100},
        {"no width", 6, 0},
        {"rows longer than the width", 6, 4},
        {"rows shorter than the width", 6, 6},
        {"height", 8, 65535},
        {"planes", 10, 5},
        {"row start", 512, 0xffff},
        {"row length", 512 + 36, 0xffff},
    };
    for (const auto& d : damage) {
        EXPECT_FALSE(load(BigEndianBytes()
                              .addBytes(image.runLength())
                              .put<std::uint16_t>(d.offset, d.value)
                              .str()))
            << d.what;
    }
    // The first load of this test succeeded, so an empty image here shows that a failed load drops
    // the earlier one.
    kx::ImageShape shape;
    EXPECT_EQ(texture->getImage(&shape), nullptr);
    EXPECT_EQ(shape.width, 0);
    EXPECT_EQ(texture->getName(), dir.path() + "/image.x");
}

TEST_F(Rgb, AHugeFileThatIsNoImageIsNotReadIntoMemory) {
    const std::string path = dir.write("disk", "");
    // The file claims 2 TiB but takes up hardly any disk. The loader has to refuse it before it
    // tries to hold the whole.
    std::filesystem::resize_file(path, std::uintmax_t{1} << 41);  // all of it a hole
    EXPECT_FALSE(texture->loadFile(path.c_str()));
}

TEST_F(Rgb, RowsMayShareTheirBytesButNotOutOfAllProportion) {
    // Points every row at the same packed bytes, which follow the two tables at 512 + 8 * size. A
    // file of about 9 KB thus stands for a million texels at size 1024, and one of about 320 KB
    // for 1.6 billion at size 40000.
    const auto sharingOneRow = [](int size) {
        const std::string one = RgbImage::filled(size, 1, {9}).runLength();
        BigEndianBytes file;
        file.addBytes(one.substr(0, 512)).put<std::uint16_t>(8, size);
        for (int y = 0; y < size; ++y) file.add<std::uint32_t>(512 + 8 * size);
        for (int y = 0; y < size; ++y) file.add<std::uint32_t>(one.size() - 520);
        return file.addBytes(one.substr(520)).str();
    };
    EXPECT_TRUE(load(sharingOneRow(1024)));
    EXPECT_FALSE(load(sharingOneRow(40000)));
}

}  // namespace
