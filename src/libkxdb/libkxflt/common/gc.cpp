/*
 * Keeps, for a file, the flags that say which palettes are its own, and works out from them whose
 * palette applies. wvGetGCAttrValue and wvSetGCAttrValue are the one way into the packed bytes,
 * and the code that tests or changes single attributes goes through them. wvFindOverrideFiles
 * turns the flags of a file and its parents into stored pointers, which paletteOwner reads later.
 * Flags must therefore be settled, including those that CheckManualOverride_1420 forces, before
 * wvFindOverrideFiles runs, because a later change does not reach the stored pointers.
 */
#include "libkxflt/common/gc.h"

#include <algorithm>

#include "kx/memory.h"
#include "kx/notify.h"
#include "libkxflt/common/record.h"
#include "libkxflt/common/settings.h"
#include "libkxflt/common/wvFile.h"

using namespace flt;

namespace {

constexpr Field<std::uint8_t> storedByte{0};
constexpr Field<std::uint32_t> flagWord{4};

bool isByte(int index) {
    return index == gc::firstByte || index == gc::secondByte;
}

bool isAttribute(int index) {
    return index >= gc::firstByte && index <= gc::attributeCount;
}

// Flags count down from the top bit: color (3) gives 0x80000000, material (4) 0x40000000 and
// lightSource (8) 0x04000000. An index below color would make the shift negative, so callers deal
// with the two byte attributes first.
std::uint32_t bitOf(int flag) {
    return 0x80000000u >> (flag - gc::color);
}

// The walk starts at the file itself. A file without attributes reads as flag 0 and is passed
// over; the result is null when the chain ends without a match.
WvFile* nearestWithFlag(WvFile* file, int flag) {
    while (file && !wvGetGCAttrValue(file->gcAttr, flag)) file = file->parent;
    return file;
}

}  // namespace

WvGCAttr* wvNewGCAttr(int ownPalettes) {
    auto* attr = static_cast<WvGCAttr*>(kxCalloc(1, sizeof(WvGCAttr), kxHeap));
    // Only the lowest bit counts, so 2 clears these three flags and 3 sets them. The setter
    // ignores null, so a failed allocation simply comes back as null.
    for (const int flag : gc::inheritable) wvSetGCAttrValue(attr, flag, ownPalettes & 1);
    for (const int flag : {gc::lineStyle, gc::sound, gc::lightSource}) {
        wvSetGCAttrValue(attr, flag, 1);
    }
    return attr;
}

void wvFreeGCAttr(WvGCAttr* attr) {
    kxDelete(attr);
}

void wvCopyGCAttr(WvGCAttr* to, const WvGCAttr* from) {
    if (to && from) *to = *from;
}

int wvGetGCAttrValue(const WvGCAttr* attr, int index) {
    if (!attr || !isAttribute(index)) return 0;
    const Fields fields(attr->bytes, sizeof attr->bytes);
    if (isByte(index)) return fields.get(storedByte.at(index - gc::firstByte));
    return (fields.get(flagWord) & bitOf(index)) != 0;
}

void wvSetGCAttrValue(WvGCAttr* attr, int index, int value) {
    if (!attr || !isAttribute(index)) return;
    const MutableFields fields(attr->bytes, sizeof attr->bytes);
    if (isByte(index)) {
        // The value is cut to eight bits: 256 is stored as 0.
        fields.set(storedByte.at(index - gc::firstByte), static_cast<std::uint8_t>(value));
    } else {
        // The other flags share this word, so it is read, changed in one bit and written back
        // whole.
        const std::uint32_t others = fields.get(flagWord) & ~bitOf(index);
        fields.set(flagWord, value ? others | bitOf(index) : others);
    }
}

WvOverrideFiles* wvNewOverrideFiles() {
    return static_cast<WvOverrideFiles*>(kxCalloc(1, sizeof(WvOverrideFiles), kxHeap));
}

void wvFreeWvOverrideFiles(WvOverrideFiles* set) {
    kxDelete(set);
}

WvFile* wvGetOverrideFile(const WvOverrideFiles* set, int index) {
    return set && isAttribute(index) ? set->files[index - 1] : nullptr;
}

void wvSetOverrideFile(WvOverrideFiles* set, int index, WvFile* file) {
    if (set && isAttribute(index)) set->files[index - 1] = file;
}

void wvFindOverrideFiles(WvFile* file) {
    if (!file) return;
    for (const int flag : gc::inheritable) {
        // An entry becomes null if no file up the chain has the flag; paletteOwner then falls back
        // to the file itself.
        wvSetOverrideFile(file->overrideFiles, flag, nearestWithFlag(file, flag));
    }
}

int wvEqualOverrideFiles(const WvOverrideFiles* a, const WvOverrideFiles* b) {
    // Two null entries match each other, although two null sets do not.
    return a && b && std::ranges::all_of(gc::inheritable, [&](int flag) {
               return wvGetOverrideFile(a, flag) == wvGetOverrideFile(b, flag);
           });
}

namespace flt {

WvFile* paletteOwner(WvFile* file, gc::Attribute palette) {
    WvFile* owner = wvGetOverrideFile(file->overrideFiles, palette);
    return owner ? owner : file;
}

void reportMissingMember(const char* palette, const WvFile* file, const WvFile* owner, int index) {
    kxNotify(KxNotifyNotice, KxNotifyCheck, "  %s indexing missing palette member", palette);
    kxNotify(KxNotifyNotice, KxNotifyMore, "    file    : %s", file->path);
    kxNotify(KxNotifyNotice, KxNotifyMore, "    use-file: %s", owner->path);
    kxNotify(KxNotifyNotice, KxNotifyMore, "    %s index %d", palette, index);
}

void CheckManualOverride_1420(WvGCAttr* attr) {
    const auto isSet = [&](int flag) { return wvGetGCAttrValue(attr, flag) != 0; };
    // A single palette flag is enough to leave the reference as it is.
    if (!settings.doForceXRefFlags || std::ranges::any_of(gc::inheritable, isSet)) return;
    for (const int flag : gc::inheritable) wvSetGCAttrValue(attr, flag, 1);
}

}  // namespace flt
