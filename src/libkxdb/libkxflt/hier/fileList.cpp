/*
 * Makes, links and destroys the records that carry each file through a load. A record starts out
 * with empty lists and a named root group, is linked in behind the file that refers to it, and
 * gets an image attached for as long as it is read. All records go together at the end, along with
 * the roots of their instance definitions.
 */
#include "libkxflt/hier/fileList.h"

#include <utility>

#include "kx/list.h"
#include "kx/node.h"
#include "libkxflt/common/gc.h"
#include "libkxflt/common/settings.h"
#include "libkxflt/palettes/sTable.h"
#include "libkxflt/palettes/tTable.h"

namespace flt {
namespace {

// For lists whose entries are blocks of the list's own, such as those that `AddReplication`
// appends. The nodes that a block points to are left alone.
void FreeMallocList(kxList* list) {
    for (void* block : *list) kxDelete(block);
    kxDelete(list);
}

void FreeInstances(const std::vector<InstDefSlot>& slots) {
    for (const InstDefSlot& slot : slots) kxDelete(slot.root);
}

void freeWvFile(WvFile* file) {
    for (kxList* list : {file->lightPalettes, file->materials, file->texMaps, file->textures,
                         file->alignedGeodes, file->asds}) {
        kxDelete(list);
    }
    for (kxList* list : {file->externalRefs, file->instanceRefs, file->replications}) {
        FreeMallocList(list);
    }
    fltFreeTextureCache(file);
    closeSoundTable(file);
    FreeInstances(file->instanceDefs);
    if (file->unreadable) kxDelete(file->rootGroup);
    wvFreeWvOverrideFiles(file->overrideFiles);
    wvFreeGCAttr(file->gcAttr);
    delete file;
}

}  // namespace

WvFile* NewWvFile(std::string_view path) {
    auto* file = new WvFile;
    // `copy` writes no terminator, so the last byte is left out of the count. A longer path is
    // cut, but the group's name below gets all of it.
    path.copy(file->path, sizeof file->path - 1);
    file->rootGroup = kxNewGroup();
    kxNodeName(file->rootGroup, path);
    file->gcAttr = wvNewGCAttr(settings.doOldStyleXRefs);
    file->overrideFiles = wvNewOverrideFiles();
    for (kxList** list : {&file->lightPalettes, &file->materials, &file->texMaps, &file->textures,
                          &file->textureCache, &file->alignedGeodes, &file->asds,
                          &file->externalRefs, &file->instanceRefs, &file->replications}) {
        *list = kxNewList(sizeof(void*), 1, kxHeap);
    }
    return file;
}

void InsertWvFile(WvFile* after, WvFile* file) {
    file->parent = after;
    // If A is followed by C, inserting B after A gives A, B, C. `ResolveWvFiles` relies on this
    // order when it reverses the list to work from the innermost file outwards.
    file->next = std::exchange(after->next, file);
}

void SetWvFile(WvFile* file, char* image, std::int64_t size) {
    file->image = file->cursor = image;
    file->end = image + size;
    file->size = size;
    file->terrainPalette.reset();
}

void FreeWvFiles(WvFile* list) {
    while (list) freeWvFile(std::exchange(list, list->next));
}

}  // namespace flt
