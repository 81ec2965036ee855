// A point-table file is read, and the table is then searched, changed and written. The bytes behind
// the file's last point are the points to search for.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "fuzz/target.h"
#include "support/bytes.h"
#include "wvgeom/pointTable.h"

namespace {

using Xyz = std::array<double, 3>;

// A 32-bit count, the fuzz as a double and usez as 32 bits. Behind them come all the ids and then
// all the points.
constexpr std::size_t headSize = 16;
constexpr std::size_t idSize = 4;

G3D_Pt pointAt(const char* bytes) {
    const Xyz xyz = readBigEndian<Xyz>(bytes);
    return {xyz[0], xyz[1], xyz[2]};
}

/// Gives the file a count that fits and a sound index, which few mutations leave it with.
std::string repaired(std::string file) {
    if (file.size() < headSize) return file;
    // An entry takes 4 + 24 bytes. A file of 100 bytes has room for (100 - 16) / 28 = 3, so a
    // count of 10 becomes 10 % 4 = 2. The points then start at 24 and end at 72, and the 28 bytes
    // left hold one point to search for.
    const std::size_t room = (file.size() - headSize) / (idSize + sizeof(Xyz));
    std::vector<std::int32_t> ids(readBigEndian<std::uint32_t>(file.data()) % (room + 1));
    const char* points = file.data() + headSize + ids.size() * idSize;
    std::iota(ids.begin(), ids.end(), 0);
    // The index lists the ids in the order of their points, by the same comparison that the table
    // goes by.
    std::sort(ids.begin(), ids.end(), [&](int a, int b) {
        return wv::ComparePts3D::compare(pointAt(points + a * sizeof(Xyz)),
                                         pointAt(points + b * sizeof(Xyz))) < 0;
    });
    writeBigEndian(file.data(), static_cast<std::int32_t>(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        writeBigEndian(file.data() + headSize + i * idSize, ids[i]);
    }
    return file;
}

/// Gives the bytes that were not read.
std::string read(G3D_PtTable& table, std::string bytes) {
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "r");
    const int count = G3D_ReadPointTable(&table, file);
    WV_ASSERT(count == G3D_PtTableLength(&table));
    // The position tells how much was read, so it has to be asked for before the file is closed.
    bytes.erase(0, std::ftell(file));
    std::fclose(file);
    return bytes;
}

std::string written(const G3D_PtTable& table) {
    const int count = G3D_PtTableLength(&table);
    std::string bytes(headSize + count * (idSize + sizeof(Xyz)), '\0');
    // On closing, fmemopen puts a null behind the data. The extra byte lets it fall on the
    // string's own terminator and not on the last byte written.
    std::FILE* file = fmemopen(bytes.data(), bytes.size() + 1, "w");
    WV_ASSERT(G3D_WritePointTable(&table, file) == count);
    std::fclose(file);
    return bytes;
}

void checkSearch(const G3D_PtTable& table, const G3D_Pt& p) {
    // An equal point is within any limit, even 0, which the strict comparison below would refuse.
    // Without usez, z adds nothing to the distance.
    const auto isWithin = [&](double limit, const G3D_Pt& q) {
        const G3D_Pt offset = q - p;
        return wv::ComparePts3D::compare(p, q) == 0 ||
               std::abs(offset.x) + std::abs(offset.y) + (table.usez ? std::abs(offset.z) : 0) <
                   limit;
    };
    // Between fuzz and twice fuzz either answer will do. With a fuzz of 0.5, a point at 0.4 has to
    // lead to a find, one at 0.7 may, and one at 1.2 must not be what is found.
    if (int id = 0; G3D_PtTableContains(&table, &p, &id)) {
        WV_ASSERT(isWithin(2 * table.fuzz, G3D_PtTableGet(&table, id)));
        return;
    }
    for (const G3D_Pt& q : table.points) WV_ASSERT(!isWithin(table.fuzz, q));
}

void readAndUse(std::string bytes) {
    G3D_PtTable table;
    const std::string rest = read(table, std::move(bytes));
    for (std::size_t i = 0; i < rest.size() / sizeof(Xyz); ++i) {
        const G3D_Pt p = pointAt(rest.data() + i * sizeof(Xyz));
        checkSearch(table, p);
        // Each third point replaces an old one. The two before it have gone through
        // G3D_PtTableEnter by then, and the remainder needs a table that is not empty.
        if (i % 3 == 2) {
            G3D_PtTableSet(&table, static_cast<int>(i % table.points.size()), &p);
        } else {
            G3D_PtTableEnter(&table, &p);
        }
    }
    for (const G3D_Pt& p : table.points) checkSearch(table, p);

    const std::string saved = written(table);
    G3D_PtTablePurge(&table);
    read(table, saved);
    // Reading back what was written and writing it again must give the same bytes.
    WV_ASSERT(written(table) == saved);
    G3D_PtTablePurge(&table);
}

/// Eight points in a row, `step` apart, and then as many to search for between them.
std::string rowOfPoints(double fuzz, bool usez, double start, double step) {
    constexpr int count = 8;
    support::BigEndianBytes file;
    file.add<std::int32_t>(count).add<double>(fuzz).add<std::int32_t>(usez);
    for (int id = 0; id < count; ++id) file.add<std::int32_t>(id);
    for (const double shift : {0.0, 0.125}) {
        for (int id = 0; id < count; ++id) {
            // With a shift of 0 these are the table's points. With 0.125 the offset grows with the
            // id: number 0 falls on a point, and number 4 lies at 4.5 steps, halfway between two.
            const double along = start + (id + shift * id) * step;
            file.add<Xyz>({along, start, id % 2 * step});
        }
    }
    return file.str();
}

}  // namespace

std::vector<std::string> fuzz::seeds() {
    // The last two rows lie close to the largest double, about 1.8e308, and among the subnormals,
    // where sums overflow or lose digits.
    return {rowOfPoints(0, true, 0, 1), rowOfPoints(0.5, true, -4, 1),
            rowOfPoints(1e-4, false, 4e6, 3e-4), rowOfPoints(1e306, true, 1.5e308, 2e306),
            rowOfPoints(1e-322, false, 0, 4e-322)};
}

void fuzz::run(std::string_view input) {
    readAndUse(std::string(input));
    // The bytes as they are test the reading of bad files. The repaired ones get past it to the
    // search.
    readAndUse(repaired(std::string(input)));
}
