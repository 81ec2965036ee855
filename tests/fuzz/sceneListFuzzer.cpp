// An input is the scene list "a.kxs", which is loaded through .lodfix. Whatever follows a form feed
// is "b.kxs". They can name only each other and the files made here.

#include <algorithm>
#include <random>

#include "fuzz/failure.h"
#include "fuzz/target.h"
#include "support/fltFile.h"
#include "support/scene.h"
#include "support/studioFile.h"
#include "support/tempDir.h"

namespace {

using namespace support;
namespace fs = std::filesystem;

// Each mention of the inner list loads all its models again, which would take up the whole run.
constexpr std::size_t longestInnerList = 128;

struct Folder : TempDir {
    Folder() {
        write("m.3ds", StudioFile().mesh(studioTriangle("triangle", "plain")).str());
        write("m.flt", FltFile().push().lod("far", 0, 9).push().unitTriangle().pop().pop().bytes());
        write("bad.3ds", "not a model");
        write("s", "");
        write("t", "");
    }
};

/// A name is tried in the working folder first. libFuzzer's own paths need the old one back.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& folder) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(before_); }

private:
    fs::path before_ = fs::current_path();
};

std::string withoutSlashes(std::string_view input) {
    std::string text(input);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '/' || c == '\\'; }, '_');
    return text;
}

std::string anyCommand(std::minstd_rand& random) {
    const auto oneOf = [&](std::initializer_list<const char*> words) {
        return std::string(" ") + words.begin()[random() % words.size()];
    };
    const auto numbers = [&](int count) {
        std::string text;
        while (count-- > 0) text += oneOf({"0", "1", "-2", "90", "1e38", "1e-45", "inf", "nan"});
        return text;
    };
    switch (random() % 8) {
        case 0: return oneOf({"resetshader", "resetxform", "shader s", "shader t"});
        case 1: return " rotate" + numbers(4);
        case 2: return " translate" + numbers(3);
        case 3: return " scale" + numbers(3);
        default:
            return " model" + oneOf({"m.3ds", "m.flt", "a.kxs", "b.kxs"}) +
                   (random() % 4 == 0 ? ".lodfix" : "");
    }
}

}  // namespace

// Reading stops at the first bad word, so half of the mutations put in a good command.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* bytes, std::size_t size,
                                               std::size_t maxSize, unsigned seed) {
    std::minstd_rand random(seed);
    if (random() % 2 == 0) return LLVMFuzzerMutate(bytes, size, maxSize);
    auto* const input = reinterpret_cast<char*>(bytes);
    std::string text(input, size);
    const std::size_t place = std::min(text.find(" model", random() % (size + 1)), size);
    return text.insert(place, anyCommand(random)).copy(input, maxSize);
}

std::vector<std::string> fuzz::seeds() {
    return {
        "shader s\nscale 2 2 8\nmodel m.flt\nresetshader\nrotate 90 0 0 1 model m.3ds\n",
        "translate1e3-2 .5 shader t model b.kxs.lodfix resetxform model b.kxs model bad.3ds"
        "\fshader s scale -1 0x1p9 inf model m.flt shader s rotate 1 0 0 0 model m.3ds",
        "model b.kxs shader none\fmodel m.flt.lodfix model a.kxs",
    };
}

void fuzz::run(std::string_view input) {
    static const Folder folder;
    const std::size_t end = std::min(input.find('\f'), input.size());
    folder.write("a.kxs", withoutSlashes(input.substr(0, end)));
    folder.write("b.kxs", withoutSlashes(input.substr(end, longestInnerList)));

    const WorkingFolder working(folder.path());
    const Notices notices;
    const Scene scene = Scene::load("a.kxs.lodfix");
    if (!scene) return fuzz::requireReason(notices);
    scene.bounds();
    Viewer(scene.root()).runFrames(1);
}
