/*
 * Copies adapter records out of the file image and gathers pointers to the copies in one pending
 * `fltAdapters`. The note functions make that object when it is first needed; `takeAdapters` hands
 * it over and leaves null behind, so the next note starts a new one. Copies and references outlive
 * the handover and stay until `dropAdapters`.
 */
#include "libkxflt/geom/drapedAdapters.h"

#include <deque>
#include <vector>

#include "kx/ref.h"
#include "libkxflt/common/scan.h"
#include "libkxflt/common/settings.h"
#include "libkxflt/geom/adapters.h"

namespace flt {
namespace {

/// An adapter record, up to the last field that has a meaning.
class AdapterCopy {
public:
    AdapterCopy() { writeHead(); }
    // A source shorter than the copy leaves the remaining bytes zero, and a longer one is cut. The
    // head is written last, because the copied length would be that of the source.
    explicit AdapterCopy(Record source) {
        std::copy_n(source.data(), std::min(source.size(), bytes_.size()), bytes_.data());
        writeHead();
    }

    MutableRecord record() { return MutableRecord(bytes_.data()); }

private:
    void writeHead() {
        const MutableFields fields(bytes_.data(), bytes_.size());
        fields.set(fltRecordHeader::opcode, op::adapter);
        fields.set(fltRecordHeader::length, static_cast<std::uint16_t>(bytes_.size()));
    }

    std::array<char, adapter::handedDown.offset + sizeof(std::int32_t)> bytes_{};
};

struct Draping {
    fltAdapters* DrapedAdapters = nullptr;
    // A deque, since growing at the end leaves the addresses of earlier copies valid; a vector
    // would move them under the pointers handed out by `keep`.
    std::deque<AdapterCopy> copies;
    AdapterCopy builtIn;
    /// Every one made in this load, so that none points to the copies once they are gone.
    std::vector<kx::Ref<fltAdapters>> made;
} draping;

fltAdapters* newAdapters(const char* inherited) {
    fltAdapters* adapters = fltNewAdapters(inherited);
    if (adapters) draping.made.emplace_back(adapters);
    return adapters;
}

MutableRecord keep(const char* record) {
    return draping.copies.emplace_back(Record(record)).record();
}

}  // namespace

char* builtInAdapter() {
    const MutableRecord record = draping.builtIn.record();
    if (settings.doUseAlignZoffset) record.set(adapter::zOffset, settings.useAlignZoffset);
    record.set(adapter::handedDown, 1);
    return record.data();
}

void noteFaceAdapter(const char* record) {
    if (!draping.DrapedAdapters) draping.DrapedAdapters = newAdapters(keep(record).data());
}

void noteVertexAdapter(const char* record, const kxVec3* position) {
    const MutableRecord copy = keep(record);
    if (position) copy.set(adapter::position, {position->x, position->y, position->z});
    if (!draping.DrapedAdapters) draping.DrapedAdapters = newAdapters(nullptr);
    kxAdd(fltGetAdaptVertices(draping.DrapedAdapters), copy.data());
}

fltAdapters* takeAdapters() {
    return std::exchange(draping.DrapedAdapters, nullptr);
}

void dropAdapters() {
    kxDelete(takeAdapters());
    // Must come before the copies are cleared. The references in `made` keep the objects alive up
    // to this call.
    for (const kx::Ref<fltAdapters>& adapters : draping.made) adapters->forgetRecords();
    draping.made.clear();
    draping.copies.clear();
}

}  // namespace flt
