/*
 * Walks a record chain by the length in each head, to find records by opcode, hop over nested
 * blocks and gather the ancillary records of a bead. `LookAhead` builds on the rest: `skipBlock`
 * takes it past extension and attribute blocks, and `wvFindAhead` searches an attribute block.
 * Results are pointers into the image, so they are good only as long as it is. The skipping scans
 * have no bound but the zero head, so the chain must end in one.
 */
#include "libkxflt/common/scan.h"

#include "kx/matrix.h"

using namespace flt;

char* wvFindAhead(char* record, const char* end, int opcode) {
    for (auto r = MutableRecord(record).next(); r.data() < end && !r.isEnd(); r = r.next()) {
        if (r.opcode() == opcode) return r.data();
    }
    return nullptr;
}

char* wvSkipAhead(char* record, int opcode) {
    auto r = MutableRecord(record).next();
    // `open` counts the blocks still to be closed. From the first of push, push, pop, pop it goes
    // 1, 2, 1, 0 and stops at the second pop. For other opcodes it stays 1, so the first match
    // ends the scan.
    for (std::size_t open = 1; !r.isEnd(); r = r.next()) {
        if (r.opcode() == opcode && --open == 0) break;
        if (opcode == op::popExtension && r.opcode() == op::pushExtension) ++open;
    }
    return r.data();
}

char* wvSkipPast(char* record, int opcode) {
    auto r = MutableRecord(record).next();
    while (!r.isEnd() && r.opcode() == opcode) r = r.next();
    return r.data();
}

namespace flt {
namespace {

constexpr kxMatrix IdentMat;

/// Whether a look-ahead goes on over a record in which it has no interest.
bool isPassedOver(int opcode) {
    return op::isTransformStep(opcode) || op::isBound(opcode) ||
           op::within(opcode, op::vertexAbsolute, op::vertexNormal) ||
           op::within(opcode, op::paletteVertex, op::vertexList) || opcode == op::popSubface ||
           opcode == op::vector || opcode == op::morphVertexList || opcode == op::lightPointData;
}

}  // namespace

bool isIdentity(const kxMatrix& matrix) {
    return kxAlmostEqualMat(matrix, IdentMat, 0.0001f);
}

char* skipBlock(char* push) {
    const bool isExtension = Record(push).opcode() == op::pushExtension;
    // If the block is never closed, the skip ends at the zero head, and the step behind that stays
    // there because its length is 0.
    return nextRecord(wvSkipAhead(push, isExtension ? op::popExtension : op::popAttribute));
}

int LookAhead(char* start, const char* end, LookAheadInfo* info) {
    *info = {};
    int flags = 0;
    std::ptrdiff_t level = 0;
    for (char* head = start; head < end;) {
        const Record record(head);
        char* next = nextRecord(head);
        switch (record.opcode()) {
            case op::push:
                ++level;
                flags |= ahead::push;
                break;
            case op::pop: --level; break;
            case op::pushSubface: flags |= ahead::pushSubface; break;
            case op::pushExtension:
                next = skipBlock(head);
                // A block between a push and its pop is hopped over just the same, but sets no
                // flag and yields no adapter.
                if (level == 0) flags |= ahead::pushExtension;
                break;
            case op::pushAttribute:
                next = skipBlock(head);
                if (level == 0) {
                    flags |= ahead::pushAttribute;
                    info->adapter = wvFindAhead(head, next, op::adapter);
                }
                break;
            case op::comment: info->comment = head; break;
            case op::longId: info->longId = head; break;
            case op::replicate: info->replicate = head; break;
            case op::matrix:
                info->matrix =
                    isIdentity(kxMatrix::from(record.get(matrix::elements))) ? nullptr : head;
                break;
            default:
                // The first opcode that is neither handled above nor passed over ends the
                // look-ahead, with the flags gathered so far.
                if (!isPassedOver(record.opcode())) return flags;
        }
        head = next;
    }
    return flags;
}

kxMatrix scaledMatrix(const char* record, double unitMultiplier) {
    kxMatrix result = kxMatrix::from(Record(record).get(matrix::elements));
    // Row 3 is the translation. With a multiplier of 0.5, (10, 4, 2) becomes (5, 2, 1), while the
    // other rows keep their values.
    result.setRow(3, kxVec3::from(kxVec3d::from(result.getRow(3)) * unitMultiplier));
    return result;
}

}  // namespace flt
