// Ways to look ahead along the records of a checked image. Every scan stops at a zero head.
#pragma once

#include <array>
#include <cstdint>

#include "base/export.h"
#include "kx/matrix.h"
#include "libkxflt/common/record.h"

/// The ancillary records of a bead; null where it has none.
struct LookAheadInfo {
    char* adapter = nullptr;
    char* comment = nullptr;
    char* longId = nullptr;
    char* matrix = nullptr;  ///< null too when it is as good as the identity
    char* replicate = nullptr;

    /// Filled in when a face is converted: how many of its own pushes were open where it ended.
    int openPushes = 0;
};

/// The first record with `opcode` behind `record` and before `end`, or null.
KX_API char* wvFindAhead(char* record, const char* end, int opcode);

/// The next record with `opcode`, or the zero head if there is none. Extensions nest, so for
/// `op::popExtension` it is the one that matches.
KX_API char* wvSkipAhead(char* record, int opcode);

/// The first record behind `record` that does not have `opcode`.
KX_API char* wvSkipPast(char* record, int opcode);

namespace flt {

/// The bits of what `LookAhead` returns.
namespace ahead {
constexpr int push = 1;
constexpr int pushSubface = 2;
constexpr int pushExtension = 4;  ///< before any push
constexpr int pushAttribute = 8;  ///< before any push
}  // namespace ahead

/// Collects a bead's ancillary records from `start`, the record behind it, up to the next bead.
int LookAhead(char* start, const char* end, LookAheadInfo* info);

inline char* nextRecord(char* record) {
    return MutableRecord(record).next().data();
}

/// The record behind the whole block that an `op::pushExtension` or `op::pushAttribute` opens.
char* skipBlock(char* push);

namespace matrix {
/// Row by row, for row vectors.
constexpr Field<std::array<float, 16>> elements{4};
}  // namespace matrix

/// The matrix of a record, with its translation in the units asked for.
kxMatrix scaledMatrix(const char* record, double unitMultiplier);

/// Whether a matrix is so near the identity that the loader takes it for one.
bool isIdentity(const kxMatrix& matrix);

namespace replicate {
constexpr Field<std::int16_t> count{4};
}

/// Ties faces, or one vertex, to the terrain.
namespace adapter {
constexpr Field<std::array<double, 3>> position{16};
constexpr Field<float> zOffset{40};
constexpr Field<std::int32_t> handedDown{76};  ///< 1: it holds for the faces below the bead
}  // namespace adapter

}  // namespace flt
