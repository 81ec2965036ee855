/*
 * Finds or makes the textures of a face, stores their shared indexes in it and decides where its
 * texture coordinates come from. `BindPolyTextures` is the way in: it calls `GetTextures` for
 * detail, base and environment, then `GetTexMap` for a generator. A texture is sought first in the
 * cache of the current file, then in the shared list by path, and only then made from its file. A
 * negative index means that there is none.
 */
#include "libkxflt/geom/textures.h"

#include "kx/file.h"
#include "kx/notify.h"
#include "libkxflt/common/wvFile.h"
#include "libkxflt/geom/currentPalette.h"
#include "libkxflt/geom/textureAttributes.h"
#include "libkxflt/geom/textureFiles.h"
#include "libkxflt/palettes/tTable.h"

namespace flt {
namespace {

kxTexture* textureAt(int index) {
    return current.SharedTexList.objectAt<kxTexture>(index);
}

SharedObj* FindSharedTex(SharedRecords& list, std::string_view path) {
    return list.findKey(path, [](const SharedObj& shared) -> std::string_view {
        // Base and detail textures are searched alike, so a file already used in one role is found
        // again for the other and not loaded twice.
        const bool isTexture = shared.key.kind == attr::texture || shared.key.kind == attr::detail;
        return isTexture ? kxGetTexName(static_cast<const kxTexture*>(shared.object)) : "";
    });
}

/// A texture that is already there keeps its own attributes and detail. Null if there is none and
/// none can be made.
SharedObj* GetSharedTex(SharedRecords& list, const char* path, const char* attributes,
                        kxTexture* detail, const FltAttrKey& key) {
    if (SharedObj* found = FindSharedTex(list, path)) return found;
    kxTexture* texture = NewTexture(path, attributes, detail, Arena);
    return texture ? list.append(texture, key) : nullptr;
}

int GetSharedTexIndex(SharedRecords& list, const char* path, const char* attributes,
                      kxTexture* detail, const FltAttrKey& key) {
    return list.indexOf(GetSharedTex(list, path, attributes, detail, key));
}

int GetTextureFromDisk(kxTexture* detail, const FltAttrKey& key) {
    const char* name = fltGetTexRefFile(CurWvFile, key.value);
    if (!name) return -1;

    char path[texturePathSize];
    if (!kxFindFile(name, path, KxFileReadable)) {
        const char* why = kxWhyNotFound();
        // Caching the failure makes later faces with this texture stop in `GetTexture`, without
        // another search or notice.
        fltCacheTexEntry(CurWvFile, key.value, WV_TEXTURE_NOTFOUND, nullptr);
        kxNotify(KxNotifyNotice, KxNotifyResource, "  could not find texture file %s%s%s", name,
                 why ? ": " : "", why ? why : "");
        return -1;
    }
    // The attribute file is looked up with the path as found. Only then are double slashes
    // removed, so that `a//b.rgb` and `a/b.rgb` share one entry in the list.
    const char* attributes = GetTextureAttr(path);
    fltCleanPathname(path);
    const int index = GetSharedTexIndex(current.SharedTexList, path, attributes, detail, key);
    // The index is negative only if a clip texture could not be loaded; a plain texture without an
    // image is kept.
    fltCacheTexEntry(CurWvFile, key.value, index < 0 ? WV_TEXTURE_NOTFOUND : path, attributes);
    return index;
}

int GetTexture(kxTexture* detail, const FltAttrKey& key) {
    const WvTexCacheEntry* entry = fltGetCacheTexEntry(CurWvFile, key.value);
    if (!entry || !entry->path) return GetTextureFromDisk(detail, key);
    if (entry->isNotFound()) return -1;
    // A cached path spares the search on disk, but the texture is still made here if the list has
    // none of that name.
    return GetSharedTexIndex(current.SharedTexList, entry->path, entry->attributes, detail, key);
}

void reportUnboundDetail(const char* face, const kxTexture* base) {
    kxNotify(
        KxNotifyDebug, KxNotifyCheck,
        "  polygon %s has detail texture index, but is using base texture without detail bind.",
        face);
    kxNotify(KxNotifyDebug, KxNotifyPrint, "    most likely detail texture not found,");
    kxNotify(KxNotifyDebug, KxNotifyPrint,
             "    or base texture %s previously used as detail texture", kxGetTexName(base));
    kxNotify(KxNotifyDebug, KxNotifyPrint, "    or on polygon with missing detail index.");
    kxNotify(KxNotifyDebug, KxNotifyPrint,
             "  using texture as both base and detail not permitted in OpenGL.");
}

void reportOtherDetail(const char* face, const kxTexture* base, const kxTexture* detail) {
    kxNotify(KxNotifyNotice, KxNotifyCheck,
             "  polygon %s attempting new detail texture on base texture, ignored.", face);
    kxNotify(KxNotifyNotice, KxNotifyMore, "    base texture : %s", kxGetTexName(base));
    kxNotify(KxNotifyNotice, KxNotifyMore, "    bound detail : %s",
             kxGetTexName(kxGetTexDetailTex(base)));
    kxNotify(KxNotifyNotice, KxNotifyMore, "    ignore detail: %s", kxGetTexName(detail));
    kxNotify(KxNotifyNotice, KxNotifyMore, "    polygon %s will use existing detail texture.",
             face);
}

void reportMissingDetail(const char* face, const kxTexture* base) {
    const kxTexture* bound = kxGetTexDetailTex(base);
    kxNotify(
        KxNotifyNotice, KxNotifyCheck,
        "  polygon %s missing detail texture index, but is using base texture with detail filter.",
        face);
    kxNotify(KxNotifyNotice, KxNotifyMore, "    base texture: %s", kxGetTexName(base));
    kxNotify(KxNotifyNotice, KxNotifyMore, "    bound detail: %s",
             bound ? kxGetTexName(bound) : "");
}

/// A texture has the detail of the first face that used it; this tells of later faces that differ.
void ValidateTexDetail(const PolyState& poly) {
    const kxTexture* base = textureAt(poly.shared.texture);
    const kxTexture* detail = textureAt(poly.shared.detail);
    if (!detail) {
        if (HasDetailMagFilter(base)) reportMissingDetail(poly.name.data(), base);
        return;
    }
    const kxTexture* bound = kxGetTexDetailTex(base);
    // This happens, for example, if an earlier face used the base without a detail: it was made
    // without one and stays so.
    if (!bound) reportUnboundDetail(poly.name.data(), base);
    if (bound && bound != detail) reportOtherDetail(poly.name.data(), base, detail);
    if (!HasDetailMagFilter(base)) {
        kxNotify(KxNotifyDebug, KxNotifyCheck,
                 "  polygon %s has detail texture index, but is using base texture without detail "
                 "filter.",
                 poly.name.data());
    }
}

bool hasAlpha(const kxTexture* texture) {
    kx::ImageShape shape;
    kxGetTexImage(texture, &shape);
    // Two components are grey with alpha, four are colour with alpha, so converting to monochrome
    // does not change the answer.
    return shape.components == 2 || shape.components == 4;
}

bool GetTextures(PolyState& poly) {
    if (poly.textureIndex < 0) return false;
    SharedIndexes& shared = poly.shared;
    if (poly.has(polyFlag::detail)) {
        // The detail has to exist first, because a new base texture takes it on when it is made.
        shared.detail = GetTexture(nullptr, {attr::detail, poly.detailIndex});
    }
    shared.texture = GetTexture(textureAt(shared.detail), {attr::texture, poly.textureIndex});
    if (shared.texture < 0) return false;

    if (hasAlpha(textureAt(shared.texture))) poly.set(polyFlag::textureAlpha, true);
    // Depends on the cache entry that `GetTexture` has just filled or found.
    shared.texEnv = GetTexEnv(poly, {attr::texEnv, poly.textureIndex});
    ValidateTexDetail(poly);
    return true;
}

bool GetTexMap(PolyState& poly) {
    poly.shared.texGen = GetTexGen({attr::texGen, poly.texMapIndex});
    return poly.shared.texGen >= 0;
}

}  // namespace

void BindPolyTextures(PolyState& poly, kxdBldrGeom& geom) {
    // The order matters, as the calls also store indexes. A face with 4 vertices and 3 coordinates
    // stops at the count and gets no texture at all; one with a generator keeps its texture but
    // needs no coordinates of its own.
    const bool usesOwnCoordinates =
        poly.texCoordCount == geom.numVerts && GetTextures(poly) && !GetTexMap(poly);
    geom.texBinding = usesOwnCoordinates ? KxBindPerVertex : KxBindOff;
}

}  // namespace flt

// Works in place: the text can only get shorter, so it fits its buffer. `a///b` becomes `a/b`, as
// each slash is compared with the last one kept.
void fltCleanPathname(char* path) {
    const auto bothSlashes = [](char a, char b) { return a == '/' && b == '/'; };
    *std::unique(path, path + std::strlen(path), bothSlashes) = '\0';
}
