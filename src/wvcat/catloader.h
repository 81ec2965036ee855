// The way into the CAT library: from the records of a terrain to its compiled mesh.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "wvcat/catmesh.h"

constexpr std::size_t CATLDR_PATH_SIZE = 256;

/// Finds the file that an external reference names. It gets "" for `extra`, a buffer of
/// CATLDR_PATH_SIZE bytes for the path, and 4 (read access); it gives 0 to have the reference
/// ignored.
using CATLDR_FindFileCallback = int (*)(const char* name, const char* extra, char* path, int mode);

/// The bytes that follow the head of a CAT record.
using CatRecordBody = std::array<char, 64>;

struct CatLoadOutput {
    CatMesh* mesh;
    CatRecordBody catBody;  ///< of the last CAT record read, which may be an external file's
};

/// Compiles the section whose CAT record lies at byte `start` of a whole .flt image (0: the first
/// one), with the files that it refers to. Gives null when there is no such section or it has no
/// levels. Levels that do not fit each other are reported on standard error and compiled as far as
/// they could be linked. A scale of 0 means 1; `memmgr`, `findFile` and `output` may be null.
///
/// Triangles that overlap along an edge raise TIN_ERR_TOPOLOGY; nothing is left allocated then.
/// Whether it returns or raises, `*endofcat` is the offset of the first record behind the section.
KX_API CatMesh* CATLDR_LoadCat(const void* fltfile, std::size_t length, WVMEMMGR_MemoryMgr* memmgr,
                               CATLDR_FindFileCallback findFile, double scale, std::size_t start,
                               std::size_t* endofcat, CatLoadOutput* output);

namespace cat {

/// What the sections of one image share. It is empty at first.
struct Palette;
std::shared_ptr<Palette> newPalette();

/// CATLDR_LoadCat for one section after another of the same image, in the image's order. With the
/// same `palette` each time, the vertices and the records ahead of a section are read only once.
/// When a mesh is made and `losses` is not null, they tell what the mesh does not show of the
/// section's levels.
CatMesh* loadSection(const void* fltfile, std::size_t length, WVMEMMGR_MemoryMgr* memmgr,
                     CATLDR_FindFileCallback findFile, double scale, std::size_t start,
                     std::size_t* endofcat, CatLoadOutput* output, Palette* palette,
                     Losses* losses);

}  // namespace cat
