/*
 * Prints a scene as indented text and as one summary line. printTree walks the paths of the graph
 * and writes for each node its type, name and matrix, then the values that suit its class, for
 * which printValuesAs calls the matching printValues overloads. printSummary builds a Summary,
 * which makes a walk of its own. Node and texture names go through printQuoted, which escapes
 * control characters and quotes.
 */
#include "tree.h"

#include <iostream>
#include <set>
#include <string_view>

#include "kx/clipCenterNode.h"
#include "kx/graph.h"
#include "kx/lightSource.h"
#include "kx/selectors.h"
#include "kx/terrain.h"
#include "kx/texture.h"
#include "summary.h"

namespace kxload {
namespace {

using std::cout;

/// Numbers with commas between them, and never a "-0".
template <class Values>
void printNumbers(const char* label, const Values& values, int count) {
    cout << ' ' << label << '=';
    // Adding 0.0 turns -0 into 0 and leaves other numbers as they are.
    for (int i = 0; i < count; ++i) cout << (i > 0 ? "," : "") << values[i] + 0.0;
}

/// A name comes from a file, and must not break its line or steer the terminal.
void printQuoted(std::string_view name) {
    constexpr char digits[] = "0123456789abcdef";
    cout << '"';
    // Were char signed here, a byte from 0x80 up would be negative and count as a control
    // character; unsigned, UTF-8 text passes unchanged.
    for (const unsigned char c : name) {
        if (c < ' ' || c == 0x7f || c == '"') {
            // A newline is 10: 10 / 16 = 0 and 10 % 16 = 10 pick the digits 0 and a.
            cout << "\\x" << digits[c / 16] << digits[c % 16];
        } else {
            cout << c;
        }
    }
    cout << '"';
}

void printFileName(const char* label, std::string_view path) {
    cout << ' ' << label << '=';
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is printed.
    printQuoted(path.substr(path.rfind('/') + 1));
}

void printValues(const kxMatrix4d& matrix) {
    printNumbers("translation", matrix[3], 3);
    // With its translation cleared, a matrix that only moves things equals the identity, and its
    // axes are left out.
    kxMatrix4d rest = matrix;
    rest.setRow(3, {0, 0, 0});
    if (rest == kxMatrix4d{}) return;
    printNumbers("x", matrix[0], 3);
    printNumbers("y", matrix[1], 3);
    printNumbers("z", matrix[2], 3);
}

void printValues(const kxLOD& lod) {
    std::vector<float> ranges;
    for (int i = 0; i < lod.getNumRanges(); ++i) ranges.push_back(lod.getRange(i));
    printNumbers("ranges", ranges, lod.getNumRanges());
    printNumbers("center", lod.getCenter(), 3);
}

void printValues(const kxSwitch& node) {
    cout << " value=" << node.value;
}

void printValues(const kxSequence& sequence) {
    cout << (sequence.interval == KxSeqSwing ? " swing" : " cycle")
         << " seconds=" << sequence.getTime(0);
}

void printValues(const kxLayer& layer) {
    cout << " mode=" << layer.mode;
}

void printValues(const kxGeode& geode) {
    Primitives count;
    count.add(geode);
    cout << " geosets=" << geode.getNumGSets();
    // Kinds that do not occur are left out here, while the summary line prints their zeros.
    if (count.triangles > 0) cout << " triangles=" << count.triangles;
    if (count.lines > 0) cout << " lines=" << count.lines;
    if (count.points > 0) cout << " points=" << count.points;

    // The set gives each texture once, in sorted order, however many geosets use it. It compares
    // whole paths, so files of the same name in two folders are both printed, and look alike.
    std::set<std::string_view> textures;
    for (const auto& geoSet : geode.geoSets()) {
        const kxGeoState* state = geoSet->getGState();
        const auto* texture =
            state ? kx::cast<kxTexture>(state->getAttr(KxStateAttrTexture)) : nullptr;
        if (texture) textures.insert(texture->getName());
    }
    for (const std::string_view path : textures) printFileName("texture", path);
}

void printValues(const kxBillboard& billboard) {
    cout << " about=" << (billboard.rotation == KxBboardAboutPoint ? "point" : "axis");
}

void printValues(const kxASD& terrain) {
    cout << " levels=" << terrain.ranges().size() << " faces=" << terrain.faces().size();
    if (terrain.getNumQueryArrays() > 0) cout << " draped=" << terrain.getNumQueryArrays();
}

void printValues(const kxLightSource& light) {
    cout << (light.isOn ? " on" : " off");
    printNumbers("position", light.position, 4);
}

void printValues(const kxuClipCenterNode& node) {
    if (node.getClipTexture()) printFileName("centers", node.getClipTexture()->getName());
}

/// The values of each of these classes that the node belongs to.
template <class... Classes>
void printValuesAs(const kxNode& node) {
    ((kx::cast<Classes>(&node) ? printValues(static_cast<const Classes&>(node)) : void()), ...);
}

}  // namespace

void printTree(kxNode& root) {
    kx::forEachPath(root, [](const kxNode& node, const kxMatrix4d&, int depth) {
        cout << std::string(2 * depth, ' ') << node.getTypeName();
        if (*node.getName()) {
            cout << ' ';
            printQuoted(node.getName());
        }
        if (const auto matrix = node.transform()) printValues(*matrix);
        // The classes are tried in this order and each match prints, so a node whose class derives
        // from another in the list shows the values of both.
        printValuesAs<kxLOD, kxSwitch, kxSequence, kxLayer, kxBillboard, kxGeode, kxASD,
                      kxLightSource, kxuClipCenterNode>(node);
        cout << '\n';
    });
}

void printSummary(kxNode& root) {
    const Summary summary(root);
    cout << "summary: nodes=" << summary.nodes << " triangles=" << summary.primitives.triangles
         << " lines=" << summary.primitives.lines << " points=" << summary.primitives.points
         << " terrain=" << summary.terrainFaces;
    // A scene without vertices has nothing to set the box, hence orZero.
    printNumbers("min", summary.bounds.orZero().min, 3);
    printNumbers("max", summary.bounds.orZero().max, 3);
    cout << std::endl;
}

}  // namespace kxload
