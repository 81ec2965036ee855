// A loaded scene as an application would see it.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "kx/frame.h"
#include "kx/geode.h"
#include "kx/graph.h"

namespace support {

/// In world space. A normal, colour or texture coordinate that is not bound is zeros.
struct Vertex {
    kxVec3 position{};
    kxVec3 normal{};
    kxVec4 color{};
    kxVec2 texCoord{};
};

struct Triangle {
    std::array<Vertex, 3> corners;
    const kxGeoSet* geoSet;

    /// Perpendicular, on the side from which the corners run anticlockwise; as long as the area.
    kxVec3 areaVector() const;
    kxVec3 center() const;
};

/// Holds a reference to a root, which may be null. Lists run over every path from the root and
/// every child, depth first.
class Scene {
public:
    explicit Scene(kxNode* root = nullptr) : root_(root) {}

    /// Loads a file through the generic loader.
    static Scene load(const std::string& name);

    explicit operator bool() const { return static_cast<bool>(root_); }
    kxNode* root() const { return root_.get(); }

    /// The first node of class T with this name, or null.
    template <class T = kxNode>
    T* find(const char* name) const {
        return static_cast<T*>(kxFindNode(root(), name, T::getClassType()));
    }

    /// The nodes of class T and of its descendants.
    template <class T = kxNode>
    std::vector<T*> all() const {
        std::vector<T*> nodes;
        if (!root_) return nodes;
        kx::forEachPath(*root_, [&](kxNode& node, const kxMatrix4d&, int) {
            if (T* match = kx::cast<T>(&node)) nodes.push_back(match);
        });
        return nodes;
    }

    std::vector<kxGeoSet*> geoSets() const;
    std::vector<Vertex> vertices() const;
    std::vector<Triangle> triangles() const;
    /// Of the vertices; zeros when there are none.
    kxBox bounds() const;

    /// The classes, without their "kx", and the names, as in "Group:top(SCS(Geode) LOD:far)".
    std::string outline() const;

private:
    kx::Ref<kxNode> root_;
};

/// One pipe with one channel on a scene, for running frames.
class Viewer {
public:
    explicit Viewer(kxNode* scene, const kxVec3& eye = {0, -10, 0});

    void moveEye(const kxVec3& eye);
    void runFrames(int count);

    kxPipe* pipe() const { return pipe_.get(); }
    kxChannel* channel() const { return pipe_->getChan(0); }

private:
    kx::Ref<kxPipe> pipe_;
};

/// Whether the two differ by at most `tolerance` in each coordinate.
bool isNear(const kxVec3& a, const kxVec3& b, float tolerance = 1e-4f);

/// Whether both have the same triangles, in any order: the same positions and normals, corner by
/// corner, starting from any corner.
bool sameTriangles(const std::vector<Triangle>& a, const std::vector<Triangle>& b,
                   float tolerance = 1e-4f);

}  // namespace support

namespace kx {

std::ostream& operator<<(std::ostream& out, const kxVec2& v);
std::ostream& operator<<(std::ostream& out, const kxVec3& v);
std::ostream& operator<<(std::ostream& out, const kxVec4& v);

}  // namespace kx
