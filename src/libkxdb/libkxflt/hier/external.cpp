#include "libkxflt/hier/external.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "kx/notify.h"
#include "libkxflt/common/budget.h"
#include "libkxflt/common/fileId.h"
#include "libkxflt/common/gc.h"
#include "libkxflt/common/image.h"
#include "libkxflt/hier/fileList.h"
#include "libkxflt/hier/instances.h"

namespace flt {
namespace {

namespace external {
constexpr TextField fileName{4, 200};
constexpr Field<std::array<char, sizeof(WvGCAttr)>> attributes{204};
}  // namespace external

/// A name, and for each inheritable palette the file that it comes from: null for the named file.
using Conversion = std::pair<std::string, std::array<WvFile*, std::size(gc::inheritable)>>;

struct References {
    std::map<Conversion, WvFile*> converted;
    std::vector<std::optional<FileId>> beingWalked;
} references;

bool isBeingWalked(const std::optional<FileId>& id) {
    return id && std::ranges::count(references.beingWalked, id) > 0;
}

/// The flags that a reference gives to the file that it names.
WvGCAttr attributesOf(const Bead& reference) {
    if (reference.file->formatRevision < revision::v14_2) {
        return *kx::Owned<WvGCAttr>(wvNewGCAttr(settings.doOldStyleXRefs));
    }
    WvGCAttr attr;
    std::ranges::copy(reference.record.get(external::attributes), attr.bytes);
    CheckManualOverride_1420(&attr);
    return attr;
}

Conversion conversionOf(WvFile* holder, const std::string& name, const WvGCAttr& attr) {
    Conversion conversion{name, {}};
    std::ranges::transform(gc::inheritable, conversion.second.begin(), [&](gc::Attribute palette) {
        return wvGetGCAttrValue(&attr, palette) ? nullptr : paletteOwner(holder, palette);
    });
    return conversion;
}

bool hasPalettesOf(WvFile* file, const Conversion& conversion) {
    WvOverrideFiles wanted{};
    for (std::size_t i = 0; i < conversion.second.size(); ++i) {
        WvFile* owner = conversion.second[i];
        wvSetOverrideFile(&wanted, gc::inheritable[i], owner ? owner : file);
    }
    return wvEqualOverrideFiles(&wanted, file->overrideFiles);
}

/// The file that a reference in `holder` can clone, or null.
WvFile* FindWvFile(WvFile* holder, const Conversion& conversion) {
    // A file that is still being walked can be the very one whose palettes the reference inherits.
    for (WvFile* file = holder; file; file = file->parent) {
        if (conversion.first == file->path && hasPalettesOf(file, conversion)) return file;
    }
    const auto found = references.converted.find(conversion);
    return found != references.converted.end() ? found->second : nullptr;
}

/// Converts a referenced file under its root group. False if it cannot be read.
bool walkFile(WvFile* file, const char* name, const std::optional<FileId>& id, char* adapter) {
    std::int64_t size = 0;
    const kx::Owned<char> image(loadFltFile(name, &size));
    const bool isRepeat = image && id && expansion.hasRead(*id);
    if (!expansion.payForReading(id, size) || !image) return false;
    const std::int64_t memoryBefore = expansion.unpaidMemory();

    SetWvFile(file, image.get(), size);
    references.beingWalked.push_back(id);
    CurWvFile = file;
    const int outerFlat = std::exchange(FlatFlag, 0);
    convTree(file, {adapter, file->rootGroup}, 0);
    FlatFlag = outerFlat;
    CurWvFile = file->parent;
    references.beingWalked.pop_back();
    SetWvFile(file, nullptr, 0);
    if (isRepeat) expansion.payForMemorySince(memoryBefore);
    return true;
}

/// The root group of a new conversion; null if the file cannot be followed.
kxGroup* follow(const Bead& reference, const Conversion& conversion, const WvGCAttr& attr) {
    const char* name = conversion.first.c_str();
    const std::optional<FileId> id = identify(name);
    if (isBeingWalked(id)) return nullptr;

    WvFile* file = NewWvFile(name);
    InsertWvFile(reference.file, file);
    file->outerDepth = reference.file->outerDepth + reference.depth + 1;
    wvCopyGCAttr(file->gcAttr, &attr);
    wvFindOverrideFiles(file);
    references.converted.emplace(conversion, file);

    file->unreadable = !walkFile(file, name, id, reference.context.adapter);
    return file->unreadable ? nullptr : file->rootGroup;
}

}  // namespace

void beginReferences(const WvFile* root, const char* name) {
    const std::optional<FileId> id = identify(name);
    references.beingWalked.push_back(id);
    expansion.payForReading(id, root->size);
}

void endReferences() {
    references = {};
}

void ConvertExternal(const Bead& bead) {
    const std::string name(bead.record.text(external::fileName));
    const WvGCAttr attr = attributesOf(bead);
    const Conversion conversion = conversionOf(bead.file, name, attr);

    if (const WvFile* earlier = FindWvFile(bead.file, conversion)) {
        kxNotify(KxNotifyDebug, KxNotifyResource, "  referencing %s", name.c_str());
        kxGroup* holder = bead.newHolder();
        bead.AddChild(holder);
        AddInstRef(bead.file->externalRefs, holder, earlier->rootGroup);
    } else if (kxGroup* contents = follow(bead, conversion, attr)) {
        kxGroup* holder = bead.newHolder();
        bead.AddChild(holder);
        kxAddChild(holder, contents);
    } else {
        kxNotify(KxNotifyNotice, KxNotifyCheck, "  couldn't resolve external reference %s",
                 name.c_str());
    }
}

}  // namespace flt
