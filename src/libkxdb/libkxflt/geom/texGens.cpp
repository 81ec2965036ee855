/*
 * Makes texture generators from the texture mappings of the file and shares those that are alike.
 * `GetTexGen` reads a mapping record, turns its type into one mode per coordinate, scales its
 * matrix and looks the pair up in the shared list, adding a generator if none fits. A result of -1
 * tells `BindPolyTextures` to use the face's own coordinates.
 */
#include "libkxflt/geom/texGens.h"

#include "kx/notify.h"
#include "libkxflt/common/record.h"
#include "libkxflt/common/settings.h"
#include "libkxflt/common/wvFile.h"
#include "libkxflt/geom/currentPalette.h"
#include "libkxflt/palettes/tmTable.h"

namespace flt {
namespace {

namespace mapping {
constexpr Field<std::int32_t> type{32};
constexpr Field<std::int32_t> warped{36};
constexpr Field<std::array<double, 16>> matrix{40};

constexpr int threePointPut = 1;
constexpr int fourPointPut = 2;
constexpr int environment = 6;
}  // namespace mapping

constexpr int coordinates = 4;

bool isLinear(int type) {
    return type == mapping::threePointPut || type == mapping::fourPointPut ||
           type == mapping::environment;
}

std::array<int, 4> GetTexGenModes(int type) {
    switch (type) {
        case mapping::threePointPut:
            return {KxTexGenObjectLinear, KxTexGenObjectLinear, KxTexGenOff, KxTexGenOff};
        case mapping::fourPointPut:
            // The fourth coordinate is generated as well, so that this projection can divide by
            // it; the third stays off.
            return {KxTexGenObjectLinear, KxTexGenObjectLinear, KxTexGenOff, KxTexGenObjectLinear};
        case mapping::environment:
            return {KxTexGenEyeLinear, KxTexGenEyeLinear, KxTexGenOff, KxTexGenOff};
        default:
            kxNotify(KxNotifyNotice, KxNotifyCheck, "  unsupported texture projection.");
            return {};
    }
}

kxTexGen* NewTexGen(const TexGenValues& values, void* arena) {
    kxTexGen* generator = kxNewTGen(arena);
    kxRef(generator);
    const kxMatrix& m = values.matrix;
    for (int k = 0; k < coordinates; ++k) {
        // Plane k is column k of the matrix: for k = 1 it is m[0][1], m[1][1], m[2][1], m[3][1].
        // `TexGenValues::of` undoes this, and the two must stay in step or stored generators would
        // no longer match.
        kxTGenPlane(generator, k, {m[0][k], m[1][k], m[2][k], m[3][k]});
        kxTGenMode(generator, k, values.modes[k]);
    }
    return generator;
}

SharedObj* FindSharedTgn(SharedList<TexGenValues>& list, const TexGenValues& values) {
    return list.find(values);
}

SharedObj* GetSharedTgn(SharedList<TexGenValues>& list, const TexGenValues& values,
                        const FltAttrKey& key) {
    SharedObj* found = FindSharedTgn(list, values);
    return found ? found : list.append(NewTexGen(values, Arena), key);
}

int GetSharedTgnIndex(SharedList<TexGenValues>& list, const TexGenValues& values,
                      const FltAttrKey& key) {
    return list.indexOf(GetSharedTgn(list, values, key));
}

}  // namespace

TexGenValues TexGenValues::of(const kxTexGen* generator) {
    TexGenValues values{};
    for (int k = 0; k < coordinates; ++k) {
        values.modes[k] = kxGetTGenMode(generator, k);
        const kxVec4 plane = kxGetTGenPlane(generator, k);
        for (int row = 0; row < 4; ++row) values.matrix[row][k] = plane[row];
    }
    return values;
}

std::optional<TexGenValues> TexGenValues::of(const SharedObj& shared) {
    if (shared.key.kind != attr::texGen) return std::nullopt;
    return of(static_cast<const kxTexGen*>(shared.object));
}

bool TexGenValues::fits(const TexGenValues& wanted) const {
    return modes == wanted.modes && kxAlmostEqualMat(matrix, wanted.matrix, roundingTolerance);
}

void TexGenValues::sign(Signature& signature) const {
    signature.add(hashBytes(modes));
    for (const auto& row : matrix.m) signNumbers(signature, row, roundingTolerance);
}

int GetTexGen(const FltAttrKey& key) {
    const char* entry = fltFindTexMap(CurWvFile, key.value);
    if (!entry) return -1;
    const Record record(entry);
    const int type = record.get(mapping::type);
    // Unsupported types stop here, before `GetTexGenModes` would report them: types 3 to 5, for
    // instance, give -1 without a notice.
    if (record.get(mapping::warped) || !isLinear(type) || !settings.doTextureMap) return -1;

    // The mapping expects positions in the file's units.
    TexGenValues values{GetTexGenModes(type), kxMatrix::from(record.get(mapping::matrix))};
    // With a unit multiplier of 0.5 the factor is 2, so a position of 3 reaches the mapping as 6.
    const auto toFileUnits = static_cast<float>(1 / CurWvFile->unitMultiplier);
    // Scaling comes before the lookup, because shared generators are stored and compared with the
    // scaled matrix.
    kxPreScaleMat(values.matrix, toFileUnits, toFileUnits, toFileUnits);
    return GetSharedTgnIndex(current.SharedTgnList, values, key);
}

}  // namespace flt
