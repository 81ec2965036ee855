// A point table on file, all big-endian: the count, the fuzz and the use-z flag, then the ids in
// key order, then the points by id.
#include <array>
#include <cmath>
#include <cstdint>

#include "base/byteOrder.h"
#include "wvgeom/pointSearch.h"
#include "wvgeom/pointTable.h"

namespace {

using Coordinates = std::array<double, 3>;

template <class T>
bool write(std::FILE* file, const T& value) {
    char bytes[sizeof value];
    writeBigEndian(bytes, value);
    return std::fwrite(bytes, sizeof bytes, 1, file) == 1;
}

template <class T>
bool read(std::FILE* file, T& value) {
    char bytes[sizeof value];
    if (std::fread(bytes, sizeof bytes, 1, file) != 1) return false;
    value = readBigEndian<T>(bytes);
    return true;
}

// The arrays grow as the bytes arrive, so a false count allocates nothing.
bool readPoints(std::FILE* file, std::int32_t count, G3D_PtIxArray& points) {
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t id = 0;
        if (!read(file, id) || id < 0 || id >= count) return false;
        points.index.append(id);
    }
    for (std::int32_t i = 0; i < count; ++i) {
        Coordinates xyz{};
        if (!read(file, xyz)) return false;
        points.elements.append({xyz[0], xyz[1], xyz[2]});
    }
    return true;
}

bool hasDistinctIds(const IntArray& index) {
    IntArray ids = IntArray::empty(index.memmgr);
    ids.beCopyOf(index);
    IntArraySortAscending(&ids);
    const bool distinct = IntArrayMakeUnique(&ids) == IntArrayLength(&index);
    ids.purge();
    return distinct;
}

/// Notes in the table whether two of its points are equal, which a file may hold as it was written.
bool isInKeyOrder(G3D_PtTable& table) {
    const G3D_PtIxArray& points = table.points;
    const IntArray& index = points.index;
    for (std::uint32_t i = 1; i < index.size(); ++i) {
        const int order = wv::ComparePts3D::compare(points[index[i - 1]], points[index[i]]);
        if (order > 0) return false;
        table.mayHoldEqualPts = table.mayHoldEqualPts || order == 0;
    }
    return true;
}

}  // namespace

int G3D_WritePointTable(const G3D_PtTable* table, std::FILE* file) {
    wv::settleLentPts(*table, wv::Loans::keep);
    if (!write<std::int32_t>(file, G3D_PtTableLength(table)) || !write(file, table->fuzz) ||
        !write<std::int32_t>(file, table->usez)) {
        return 0;
    }
    for (const std::int32_t id : table->points.sortedIndex()) {
        if (!write(file, id)) return 0;
    }
    int written = 0;
    for (const G3D_Pt& p : table->points) {
        if (!write(file, Coordinates{p.x, p.y, p.z})) break;
        ++written;
    }
    return written;
}

int G3D_ReadPointTable(G3D_PtTable* table, std::FILE* file) {
    std::int32_t count = 0;
    double fuzz = 0.0;
    std::int32_t usez = 0;
    const bool headIsSound = read(file, count) && read(file, fuzz) && read(file, usez) &&
                             count >= 0 && fuzz >= 0.0 && std::isfinite(fuzz);
    // The default of the moment, named: a null manager would follow later changes of the default,
    // and the blocks read now would be freed through a manager that did not allocate them.
    G3D_PtTableInit(table, headIsSound ? fuzz : 0.0, usez, WVMEMMGR_DefaultMemoryMgr());

    G3D_PtIxArray& points = table->points;
    if (headIsSound && readPoints(file, count, points) && hasDistinctIds(points.index) &&
        isInKeyOrder(*table)) {
        return count;
    }
    G3D_PtTableMakeEmpty(table);
    return 0;
}
