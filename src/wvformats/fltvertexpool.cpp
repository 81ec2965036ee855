/*
 * Turns a run of vertex records into an array in file order, where each vertex carries its byte
 * offset in the palette, and finds a vertex again by that offset. Offsets grow with every vertex
 * appended, and both lookups count on that order: first a guess by division, then the pool's
 * search by comparison.
 */
#include "wvformats/fltvertexpool.h"

WV_DEFINE_ARRAY(FLTVP_FltVertexPool)

namespace {

namespace op = flt::op;
using flt::Field;

namespace vertexRecord {
constexpr Field<std::uint16_t> colorNameIndex{4};
constexpr Field<std::uint16_t> flags{6};
constexpr Field<std::array<double, 3>> position{8};
constexpr Field<std::array<float, 3>> normal{32};
constexpr Field<std::array<float, 2>> uv{32};
constexpr Field<std::array<float, 2>> uvBehindNormal{44};
}  // namespace vertexRecord

/// Whatever the length of the palette's header.
constexpr std::uint32_t firstOffset = 8;
// Keeps each stored offset within the 30 bits that FltVertex gives it.
constexpr std::uint32_t offsetLimit = 1u << 29;

// Takes the vertex opcodes for one unbroken range, so the kinds with a normal must lie between
// these two bounds. The 0 at the end of the stream ends the loop in FLTVP_ReadVertexPool.
bool isVertex(int opcode) {
    return opcode >= op::paletteVertex && opcode <= op::paletteVertexUv;
}

FltVertex readVertex(const FltStream* stream, std::uint32_t offset) {
    using namespace vertexRecord;
    const flt::Fields record = wv::currentRecord(stream);
    const int opcode = FLTSTR_OpCode(stream);
    // Zeroed first, because the normal and uv are assigned only when the opcode has them.
    FltVertex vertex{};
    vertex.colorNameIndex = record.get(colorNameIndex);
    vertex.flags = record.get(flags);
    vertex.position = record.get(position);
    vertex.offset = offset;
    vertex.hasNormal = opcode == op::paletteVertexNormal || opcode == op::paletteVertexNormalUv;
    vertex.hasUv = opcode == op::paletteVertexUv || opcode == op::paletteVertexNormalUv;
    if (vertex.hasNormal) vertex.normal = record.get(normal);
    // A normal is three floats at 32, so it pushes the uv from 32 to 44.
    if (vertex.hasUv) vertex.uv = record.get(vertex.hasNormal ? uvBehindNormal : uv);
    return vertex;
}

/// Most palettes have records of one length, and there a vertex's place follows from its offset.
FltVertex* guessVertex(FLTVP_FltVertexPool& pool, int byteOffset) {
    // The first step between offsets is the divisor below, so it has to exist and be above zero.
    if (pool.size() < 2 || pool[1].offset <= pool[0].offset) return nullptr;
    const std::uint32_t wanted = byteOffset;
    // With offsets 8 and 48 first, 88 gives (88 - 8) / 40 = place 2. The quotient is only a guess:
    // the check of the offset found there rejects it when record lengths vary or when the offset
    // falls inside a record.
    const std::uint32_t place = (wanted - pool[0].offset) / (pool[1].offset - pool[0].offset);
    return place < pool.size() && pool[place].offset == wanted ? &pool[place] : nullptr;
}

}  // namespace

FLTVP_FltVertexPool* FLTVP_ReadVertexPool(FltStream* stream) {
    WV_ASSERT_AS(FLTSTR_OpCode(stream) == op::vertexPalette || isVertex(FLTSTR_OpCode(stream)),
                 "opcode is fltop_VertexTableHeader, fltop_VertexA, fltop_VertexB, fltop_VertexC "
                 "or fltop_VertexD");
    WVMEMMGR_MemoryMgr* memmgr = FLTSTR_MemoryMgr(stream);
    auto* pool = wv::allocate<FLTVP_FltVertexPool>(memmgr);
    // The stream has not moved yet when this gives null.
    if (!pool) return nullptr;
    pool->init(memmgr);

    if (FLTSTR_OpCode(stream) == op::vertexPalette) FLTSTR_NextRecord(stream);
    for (std::uint32_t offset = firstOffset; isVertex(FLTSTR_OpCode(stream));
         FLTSTR_NextRecord(stream)) {
        // Goes on stepping without storing, so that the stream still ends up behind the whole run.
        // The offset stays where it is from here on and cannot wrap.
        if (offset >= offsetLimit) continue;
        pool->append(readVertex(stream, offset));
        offset += FLTSTR_RecordLength(stream);
    }
    return pool;
}

FltVertex* FLTVP_GetVertex(FLTVP_FltVertexPool* pool, int byteOffset) {
    if (FltVertex* vertex = guessVertex(wv::checkedArray(pool), byteOffset)) return vertex;
    const wv::Place place = pool->search(
        [=](const FltVertex& vertex) { return wv::compare<int>(vertex.offset, byteOffset); });
    return place.found ? &(*pool)[place.position] : nullptr;
}
