/*
 * Flattens a scene graph into lists of world-space vertices and triangles that can be compared.
 * The lists of geometry come from one walk, forEachGeoSet, which pairs a geoset with the matrix of
 * the path that led to it, so a geode shared by two parents is listed once for each. Triangles are
 * cut from the primitives in a way that keeps their winding, because the comparison tells the two
 * sides apart. Viewer stands apart from this and only runs frames.
 */
#include "support/scene.h"

#include <ostream>

#include "kx/loader.h"

namespace support {
namespace {

template <class Visit>
void forEachGeoSet(kxNode* root, Visit visit) {
    if (!root) return;
    kx::forEachPath(*root, [&](kxNode& node, const kxMatrix4d& toWorld, int) {
        const auto* geode = kx::cast<kxGeode>(&node);
        if (!geode) return;
        for (const auto& geoSet : geode->geoSets()) visit(*geoSet, toWorld);
    });
}

// Carries two directions of the surface along, and takes the normal from them again.
kxVec3 worldNormal(const kxVec3& normal, const kxMatrix4d& toWorld) {
    // Carrying the normal itself would tilt it under uneven scaling. With x doubled, the normal
    // (1, 1, 0) would become (2, 1, 0), though the surface now faces along (1, 2, 0).
    const auto n = kxVec3d::from(normal);
    // The axis is chosen so that it is not parallel to the normal, which would make the cross
    // product zero: for (0, 0, 1) it is x, for (1, 0, 0) it is z.
    const kxVec3d u = n.cross(std::abs(n.x) < std::abs(n.z) ? kxVec3d{1, 0, 0} : kxVec3d{0, 0, 1});
    const kxVec3d carried = toWorld.xformVec(u).cross(toWorld.xformVec(n.cross(u))).normalized();
    // A mirroring matrix turns the cross product round, so the sign is turned back. The length is
    // that of the original normal, which need not be 1.
    return kxVec3::from(carried * (toWorld.determinant3() < 0 ? -n.length() : n.length()));
}

Vertex vertexOf(const kxGeoSet& geoSet, int index, const kxMatrix4d& toWorld) {
    Vertex vertex;
    vertex.position = kxVec3::from(toWorld.xformPt(kxVec3d::from(geoSet.coords()[index])));
    if (const auto normals = geoSet.normals()) {
        // Under the identity the normal is passed on untouched, free of rounding.
        vertex.normal =
            toWorld == kxMatrix4d{} ? normals[index] : worldNormal(normals[index], toWorld);
    }
    if (const auto colors = geoSet.colors()) vertex.color = colors[index];
    if (const auto texCoords = geoSet.texCoords()) vertex.texCoord = texCoords[index];
    return vertex;
}

/// The corners of a primitive's triangle number `i`; lines and points have no triangles.
std::optional<std::array<int, 3>> cornersOf(int primType, int i) {
    switch (primType) {
        case KxPrimTriangles:
        case KxPrimQuads:
        // A fan around the first corner: a quad gives 0 1 2 and 0 2 3. This covers the outline
        // exactly only if it can be seen whole from that corner.
        case KxPrimPolygons: return {{0, i + 1, i + 2}};
        case KxPrimTriStrips:
        // Every second triangle of a strip runs the other way, so its first two corners are
        // swapped: 0 1 2, then 2 1 3, then 2 3 4.
        case KxPrimFlatTriStrips: return {{i + i % 2, i + 1 - i % 2, i + 2}};
        default: return std::nullopt;
    }
}

std::string outlineOf(const kxNode& node) {
    std::string text = node.getTypeName();
    if (text.starts_with("kx")) text.erase(0, 2);
    if (*node.getName()) text.append(":").append(node.getName());
    const char* separator = "(";
    for (const kxNode* child : node.children()) {
        // The first child gets the opening bracket and later ones a space, so a node without
        // children has no bracket to close.
        text.append(std::exchange(separator, " ")).append(outlineOf(*child));
    }
    return node.children().empty() ? text : text + ')';
}

bool sameTriangle(const Triangle& a, const Triangle& b, float tolerance) {
    // Tries the three rotations but no reversal, so a triangle with the opposite winding does not
    // match.
    for (int turn = 0; turn < 3; ++turn) {
        bool same = true;
        for (int i = 0; i < 3 && same; ++i) {
            const Vertex& other = b.corners[(i + turn) % 3];
            same = isNear(a.corners[i].position, other.position, tolerance) &&
                   isNear(a.corners[i].normal, other.normal, tolerance);
        }
        if (same) return true;
    }
    return false;
}

}  // namespace

kxVec3 Triangle::areaVector() const {
    const kxVec3& origin = corners[0].position;
    // For corners (0, 0, 0), (4, 0, 0) and (0, 4, 0) this is (0, 0, 16) / 2, or (0, 0, 8);
    // swapping two corners turns it round.
    return (corners[1].position - origin).cross(corners[2].position - origin) / 2;
}

kxVec3 Triangle::center() const {
    return (corners[0].position + corners[1].position + corners[2].position) / 3;
}

Scene Scene::load(const std::string& name) {
    return Scene(kxdLoadFile(name.c_str()));
}

std::vector<kxGeoSet*> Scene::geoSets() const {
    std::vector<kxGeoSet*> geoSets;
    forEachGeoSet(root(), [&](kxGeoSet& geoSet, const kxMatrix4d&) { geoSets.push_back(&geoSet); });
    return geoSets;
}

std::vector<Vertex> Scene::vertices() const {
    std::vector<Vertex> vertices;
    forEachGeoSet(root(), [&](const kxGeoSet& geoSet, const kxMatrix4d& toWorld) {
        for (int i = 0, count = geoSet.getNumVerts(); i < count; ++i)
            vertices.push_back(vertexOf(geoSet, i, toWorld));
    });
    return vertices;
}

std::vector<Triangle> Scene::triangles() const {
    std::vector<Triangle> triangles;
    forEachGeoSet(root(), [&](const kxGeoSet& geoSet, const kxMatrix4d& toWorld) {
        int first = 0;
        for (int primitive = 0; primitive < geoSet.getNumPrims(); ++primitive) {
            const int length = geoSet.getPrimLength(primitive);
            // A primitive of n vertices has n - 2 triangles, and one with fewer than three has
            // none.
            for (int i = 0; i + 2 < length; ++i) {
                const auto corners = cornersOf(geoSet.getPrimType(), i);
                // Leaves only this geoset, since the return is the lambda's; the type holds for
                // all its primitives.
                if (!corners) return;
                const auto corner = [&](int k) {
                    return vertexOf(geoSet, first + (*corners)[k], toWorld);
                };
                triangles.push_back({{corner(0), corner(1), corner(2)}, &geoSet});
            }
            // Vertices are numbered through the whole geoset, so the next primitive starts where
            // this one ends.
            first += length;
        }
    });
    return triangles;
}

kxBox Scene::bounds() const {
    kxBox box;
    for (const Vertex& vertex : vertices()) box.extendBy(vertex.position);
    return box.orZero();
}

std::string Scene::outline() const {
    return root_ ? outlineOf(*root_) : "";
}

// The channel is not kept here: channel() finds it again as the pipe's channel 0, and moveEye
// needs it in place.
Viewer::Viewer(kxNode* scene, const kxVec3& eye) : pipe_(new kxPipe) {
    (new kxChannel(pipe()))->setScene(scene);
    moveEye(eye);
}

void Viewer::moveEye(const kxVec3& eye) {
    channel()->setViewMat(kxMatrix::translation(eye.x, eye.y, eye.z));
}

void Viewer::runFrames(int count) {
    for (int i = 0; i < count; ++i) kxFrame();
}

bool isNear(const kxVec3& a, const kxVec3& b, float tolerance) {
    // Any comparison with a NaN is false, so a NaN coordinate is near nothing, itself included.
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
           std::abs(a.z - b.z) <= tolerance;
}

bool sameTriangles(const std::vector<Triangle>& a, const std::vector<Triangle>& b,
                   float tolerance) {
    // Passing both ends makes lists of different lengths unequal. A triangle that occurs twice in
    // one list must occur twice in the other.
    return std::is_permutation(
        a.begin(), a.end(), b.begin(), b.end(),
        [&](const auto& x, const auto& y) { return sameTriangle(x, y, tolerance); });
}

}  // namespace support

namespace kx {

std::ostream& operator<<(std::ostream& out, const kxVec2& v) {
    return out << v.x << ',' << v.y;
}

std::ostream& operator<<(std::ostream& out, const kxVec3& v) {
    return out << v.x << ',' << v.y << ',' << v.z;
}

std::ostream& operator<<(std::ostream& out, const kxVec4& v) {
    return out << kxVec3::from(v) << ',' << v.w;
}

}  // namespace kx
