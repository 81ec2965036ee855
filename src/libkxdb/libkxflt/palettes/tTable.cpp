/*
 * Finds texture records by pattern index and caches, for each, the path and attributes that a
 * search has found. The cache is a list parallel to the palette: a record's position in `textures`
 * is also the slot of its entry in `textureCache`. Lookups and caching therefore go through the
 * same position search, on the file that paletteOwner names, and reordering one list alone would
 * pair entries with the wrong textures.
 */
#include "libkxflt/palettes/tTable.h"

#include <cstring>
#include <string>

#include "kx/list.h"
#include "kx/notify.h"
#include "libkxflt/common/gc.h"
#include "libkxflt/common/record.h"
#include "libkxflt/common/wvFile.h"

namespace flt {
namespace {

struct TextureLayout {
    TextField fileName;
    Field<std::int32_t> patternIndex;
};

// The pattern index directly follows the name: 4 + 80 = 84 in the old layout, 4 + 200 = 204 in the
// new one.
constexpr TextureLayout oldTextureLayout{{4, 80}, {84}};
constexpr TextureLayout textureLayout{{4, 200}, {204}};

const TextureLayout& layoutIn(const WvFile& file) {
    return file.formatRevision < revision::v14_2 ? oldTextureLayout : textureLayout;
}

const char* textureRefAt(const WvFile& file, int position) {
    return static_cast<const char*>(kxGet(file.textures, position));
}

int GetTexRefIndex(const WvFile& file, const char* record) {
    return Record(record).get(layoutIn(file).patternIndex);
}

/// The position of a pattern's record in the file's palette, and so in its cache; -1 for none.
int FindTextureRefIndex(WvFile& file, int index) {
    return file.textureIndex.findKey(index, kxGetNum(file.textures), [&](int position) {
        return GetTexRefIndex(file, textureRefAt(file, position));
    });
}

const char* FindTextureRef(WvFile& file, int index) {
    return textureRefAt(file, FindTextureRefIndex(file, index));
}

WvTexCacheEntry* newCacheEntry(const char* path, const void* attributes) {
    auto* entry = static_cast<WvTexCacheEntry*>(kxCalloc(1, sizeof(WvTexCacheEntry), kxHeap));
    if (path) {
        entry->path = static_cast<char*>(kxCalloc(1, texturePathSize, kxHeap));
        // At most 255 characters are copied into the zeroed 256 bytes, so a longer path is cut and
        // the last byte stays NUL.
        std::string_view(path).copy(entry->path, texturePathSize - 1);
    }
    if (attributes) {
        entry->attributes = static_cast<char*>(kxMalloc(textureAttributesSize, kxHeap));
        // The size is fixed, so `attributes` must point to at least textureAttributesSize readable
        // bytes.
        std::memcpy(entry->attributes, attributes, textureAttributesSize);
    }
    return entry;
}

}  // namespace
}  // namespace flt

using namespace flt;

// Cache entries hold copies of this text, so it has to be recognised by its contents, as
// isNotFound does, and not by its address.
const char WV_TEXTURE_NOTFOUND[] = "\xff";

const char* fltGetTexRefFile(WvFile* file, int index) {
    WvFile* owner = paletteOwner(file, gc::texture);
    const char* record = FindTextureRef(*owner, index);
    if (!record) {
        reportMissingMember("texture", file, owner, index);
        return nullptr;
    }
    static std::string name;  // the field itself may have no NUL
    name = Record(record).text(layoutIn(*owner).fileName);
    return name.c_str();
}

void fltCacheTexEntry(WvFile* file, int index, const char* path, const void* attributes) {
    WvFile* owner = paletteOwner(file, gc::texture);
    const int position = FindTextureRefIndex(*owner, index);
    // An index without a record has no slot, and is passed over without a notice.
    if (position < 0) return;
    if (!kxGet(owner->textureCache, position)) {
        return kxSet(owner->textureCache, position, newCacheEntry(path, attributes));
    }
    kxNotify(KxNotifyNotice, KxNotifyCheck, "  duplicate texture path cache hit");
    kxNotify(KxNotifyNotice, KxNotifyMore, "    file    : %s", file->path);
    kxNotify(KxNotifyNotice, KxNotifyMore, "    use-file: %s", owner->path);
    kxNotify(KxNotifyNotice, KxNotifyMore, "    texture index %d, hit %d", index, position);
}

const WvTexCacheEntry* fltGetCacheTexEntry(WvFile* file, int index) {
    WvFile* owner = paletteOwner(file, gc::texture);
    return static_cast<const WvTexCacheEntry*>(
        kxGet(owner->textureCache, FindTextureRefIndex(*owner, index)));
}

void fltFreeTextureCache(WvFile* file) {
    if (!file->textureCache) return;
    for (void* element : *file->textureCache) {
        const auto* entry = static_cast<const WvTexCacheEntry*>(element);
        // Slots are filled only as textures get cached, so some may still be null.
        if (!entry) continue;
        kxDelete(entry->path);
        kxDelete(entry->attributes);
        kxDelete(entry);
    }
    kxDelete(file->textureCache);
    // Clearing the pointer lets a second call return at once.
    file->textureCache = nullptr;
}
