// The vertex palette of a .flt file, in which faces name their corners by byte offset.
#pragma once

#include <array>
#include <cstdint>

#include "wvessential/arrayTemplate.h"
#include "wvformats/fltstream.h"

/// What its record does not have is zero.
struct FltVertex {
    std::uint16_t colorNameIndex;
    std::uint16_t flags;
    std::array<double, 3> position;
    std::array<float, 3> normal;
    std::array<float, 2> uv;
    std::uint32_t offset : 30;  ///< in the palette
    std::uint32_t hasUv : 1;
    std::uint32_t hasNormal : 1;
};

static_assert(sizeof(FltVertex) == 56);

WV_DECLARE_ARRAY(FLTVP_FltVertexPool, FltVertex);

/// Reads the run of vertex records that the stream stands on, or on whose palette header it stands,
/// and leaves the stream behind it. Vertices beyond the first 512 MB of a palette are left out. The
/// caller frees the pool.
KX_API FLTVP_FltVertexPool* FLTVP_ReadVertexPool(FltStream* stream);

/// Null when no vertex begins at that offset. The pointer holds until the pool changes.
KX_API FltVertex* FLTVP_GetVertex(FLTVP_FltVertexPool* pool, int byteOffset);
