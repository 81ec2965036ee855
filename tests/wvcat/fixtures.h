// Reads terrains as far as their linked levels or their mesh, and checks what comes out.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "support/catWriter.h"
#include "wvcat/catio.h"

using support::drawn;
using support::Terrain;
using Corners = std::array<int, 3>;

inline const std::string linkFailure = "Couldn't reconstruct CAT!\n";

/// A file of the terrain's faces alone.
std::string withoutData(const Terrain& terrain);

/// What CATIO_ReadCat makes of an image.
struct Levels {
    explicit Levels(const std::string& image, CATLDR_FindFileCallback findFile = nullptr);
    ~Levels();
    Levels(const Levels&) = delete;
    Levels& operator=(const Levels&) = delete;

    TIN_Tin* operator[](int level) const { return TIN_TinArrayGet(tins, level); }
    TIN_Tri& tri(int level, TIN_Id id) const { return *TIN_GetTri((*this)[level], id); }
    std::vector<int> triangleCounts() const;

    /// The id of the vertex at a terrain vertex's position; nil for -1.
    TIN_Id vertexId(const Terrain& terrain, int vertex) const;
    /// The id of the vertex that splits the edge between two terrain vertices.
    TIN_Id splitOf(const Terrain& terrain, int level, int a, int b) const;

    TIN_TinArray* tins = TIN_TinArrayNew(nullptr);
    CatIOAttrs attrs{};
    bool linked;
    std::string errors;
};

/// The levels have the triangles, parents, children and splits that the terrain was made with.
void expectHierarchyOf(const Terrain& terrain, const Levels& levels);

/// What CATLDR_LoadCat makes of an image. Every index of the mesh is checked to be nil or in range.
struct Loaded {
    struct Request {
        double scale = 1;
        std::size_t start = 0;
        CATLDR_FindFileCallback findFile = nullptr;
    };

    explicit Loaded(const std::string& image) : Loaded(image, Request()) {}
    Loaded(const std::string& image, const Request& request);
    ~Loaded() { CATC_FreeMesh(mesh, nullptr); }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;

    std::vector<int> faceCounts() const;

    CatMesh* mesh = nullptr;
    CatLoadOutput output{};
    std::size_t end = 0;
    int raised = 0;
    std::string errors;
};

/// Each face is reached once from a base face, and the children of a face cover its area.
void expectWholeTrees(const CatMesh& mesh);
