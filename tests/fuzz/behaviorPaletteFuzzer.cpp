// An input is a behaviour palette, for a model with a degree of freedom "a", a switch "s", a group
// "g" and an instance of the degree of freedom "i". The input is also the data file "own".
//
// Changing bytes seldom adds a node or an arc to stored records, so an input that begins with a
// letter is a recipe for them instead. Objects are numbered from 1, which is the graph:
//
//     b NAME, f TEXT, d FILE, v NAME     a bead, a formula, a file driver, a variable driver
//     i MINIMUM MAXIMUM STEP             an internal driver
//     o KIND OPERAND                     an old operator
//     a SOURCE TARGET FIELD FIELD        an arc, with its target field and its source field
//     p OBJECT OFFSET BYTE               damage

#include <cctype>
#include <sstream>

#include "fuzz/failure.h"
#include "fuzz/target.h"
#include "libfltbhv/lnkGraph.h"
#include "libkxflt/common/opcodes.h"
#include "libkxflt/fltLoading.h"
#include "support/behaviorPalette.h"

namespace {

using namespace support;

class Recipe {
public:
    explicit Recipe(std::string_view text) {
        std::istringstream lines{std::string(text)};
        for (std::string line; numObjects_ < maxObjects && std::getline(lines, line);) {
            if (line.size() >= 2) follow(line[0], line.substr(2));
        }
    }

    std::string records() const { return palette_.records(); }

private:
    /// Each may have a name too.
    static constexpr unsigned maxObjects = KeyTableWriter::maxEntries / 2;

    void follow(char command, const std::string& rest) {
        unsigned n[4]{};
        float x[3]{};
        std::sscanf(rest.c_str(), "%u%u%x%x", &n[0], &n[1], &n[2], &n[3]);
        std::sscanf(rest.c_str(), "%f%f%f", &x[0], &x[1], &x[2]);
        switch (command) {
            case 'b': numObjects_ = palette_.bead(rest); break;
            case 'f': numObjects_ = palette_.formula(rest); break;
            case 'd': numObjects_ = palette_.fileDriver(rest); break;
            case 'v': numObjects_ = palette_.variableDriver(rest); break;
            case 'i': numObjects_ = palette_.internalDriver(x[0], x[1], x[2]); break;
            case 'o': numObjects_ = palette_.oldOperator(n[0] % 16, x[1]); break;
            case 'a': numObjects_ = palette_.arc(object(n[0]), object(n[1]), n[2], n[3]); break;
            case 'p': palette_.bytesOf(object(n[0])).put<std::uint8_t>(n[1] % 128, n[2]); break;
        }
    }

    BehaviorPalette::Key object(unsigned number) const { return (number - 1) % numObjects_ + 1; }

    BehaviorPalette palette_;
    BehaviorPalette::Key numObjects_ = 1;
};

std::string model() {
    FltFile file;
    file.push().dof("a").push().triangleObject().pop();
    file.switchBead("s", {1, 2}).push().triangleObject().triangleObject().pop();
    file.group("g").push().instanceDefinition(1).push().dof("i").pop().instanceReference(1).pop();
    return file.pop().bytes();
}

/// The rules for older palettes are out of a load's reach.
void readAsOld(const std::string& records) {
    const Scene scene = load(FltFile().push().dof("a").pop());
    const std::string image = records + std::string(4, '\0');
    LNK_read(image.data(), scene.root(), flt::op::behaviorPalette, 1400);
}

}  // namespace

std::vector<std::string> fuzz::seeds() {
    std::vector<std::string> seeds{
        "i 0 1 .25\nf SIN(X1) / x2\no 3 2.5\nb a\nb s\nb lost\n"
        "a 2 3 0 1\na 3 4 0\na 4 3 1\na 4 5 616\na 2 6 802\na 2 7 1\na 5 3 2 60b\n",
        "d own\nd numbers\nv dial\nb a\nb g\nb i\nf t1 = x1 > x2 ? POW2(x1) : log(x3); t1\n"
        "a 2 5 60a\na 3 8 0\na 4 8 1\na 8 6 602\na 8 7 626\na 5 4 0 60a\np 10 20 20\n",
        "i 3 0 -1\nb s\nb s\nf x1 +\na 2 3 802\na 3 4 802 802\na 4 5 0 1\na 5 3 1\n",
    };
    for (const std::string& recipe : std::vector(seeds)) seeds.push_back(Recipe(recipe).records());
    return seeds;
}

void fuzz::run(std::string_view input) {
    const ScopedMode behaviors(flt::mode::behaviors, 1);
    const bool isRecipe = !input.empty() && std::isalpha(static_cast<unsigned char>(input[0]));
    const std::string records = isRecipe ? Recipe(input).records() : std::string(input);
    if (isRecipe) readAsOld(records);

    const Database database;
    database.add("own", input);
    database.add("numbers", "1 -2.5e30\nnan");
    database.add("model.flt", model() + records);
    const Notices notices;
    Scene scene = database.load("model.flt");
    if (!scene) return fuzz::requireReason(notices);
    Viewer(scene.root()).runFrames(6);

    // A clone carries the graph on when the nodes that it moved have gone.
    scene = Scene(kxClone(scene.root(), KxGraphDefault));
    Viewer(scene.root()).runFrames(2);
}
