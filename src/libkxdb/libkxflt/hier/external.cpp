#include "libkxflt/hier/external.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>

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

/// A file as the search finds it, however its name is spelt. One that the search does not find is
/// known by its name: naming it again meets the conversion that failed, and is not charged again.
using FileKey = std::variant<FileId, std::string>;

/// A file, and for each inheritable palette the file that it comes from: null for that file itself.
using Conversion = std::pair<FileKey, std::array<WvFile*, std::size(gc::inheritable)>>;

/// What an external reference asks for.
struct Request {
    std::string name;
    WvGCAttr attr;  ///< the flags that it gives to the file
    Conversion conversion;

    std::optional<FileId> file() const {
        const FileId* found = std::get_if<FileId>(&conversion.first);
        return found ? std::optional(*found) : std::nullopt;
    }
};

struct References {
    std::map<Conversion, WvFile*> converted;  ///< every file followed, but not the root
    std::map<FileId, WvFile*> beingWalked;    ///< the root, and each file between it and the cursor
    /// The search path stays as it is for the whole load, and so does what the search finds for a
    /// name. A database may name one file many thousand times.
    std::map<std::string, FileKey, std::less<>> searched;
    std::set<std::string, std::less<>> namesLeftOut;  ///< of files too deep to be followed
    std::set<FileKey> filesLeftOut;
} references;

const FileKey& keyOf(const std::string& name) {
    const auto known = references.searched.find(name);
    if (known != references.searched.end()) return known->second;
    const std::optional<FileId> file = identify(name.c_str());
    return references.searched.emplace(name, file ? FileKey(*file) : FileKey(name)).first->second;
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

Request requestOf(const Bead& reference) {
    Request request{
        std::string(reference.record.text(external::fileName)), attributesOf(reference), {}};
    Conversion& conversion = request.conversion;
    conversion.first = keyOf(request.name);
    std::ranges::transform(gc::inheritable, conversion.second.begin(), [&](gc::Attribute palette) {
        return wvGetGCAttrValue(&request.attr, palette) ? nullptr
                                                        : paletteOwner(reference.file, palette);
    });
    return request;
}

bool hasPalettesOf(WvFile* file, const Conversion& conversion) {
    WvOverrideFiles wanted{};
    for (std::size_t i = 0; i < conversion.second.size(); ++i) {
        WvFile* owner = conversion.second[i];
        wvSetOverrideFile(&wanted, gc::inheritable[i], owner ? owner : file);
    }
    return wvEqualOverrideFiles(&wanted, file->overrideFiles);
}

/// The file that a reference can clone, or null.
WvFile* FindWvFile(const Request& request) {
    const Conversion& conversion = request.conversion;
    // A file that is still being walked can be the very one whose palettes the reference inherits.
    if (const std::optional<FileId> file = request.file()) {
        const auto walked = references.beingWalked.find(*file);
        if (walked != references.beingWalked.end() && hasPalettesOf(walked->second, conversion)) {
            return walked->second;
        }
    }
    const auto found = references.converted.find(conversion);
    return found != references.converted.end() ? found->second : nullptr;
}

/// Converts a referenced file under its root group. False if it cannot be read.
bool walkFile(WvFile* file, const Request& request, char* adapter) {
    const std::optional<FileId> id = request.file();
    std::int64_t size = 0;
    const kx::Owned<char> image(loadFltFile(request.name.c_str(), &size));
    const bool isRepeat = image && id && expansion.hasRead(*id);
    if (!expansion.payForReading(id, size) || !image) return false;
    const std::int64_t memoryBefore = expansion.unpaidMemory();

    SetWvFile(file, image.get(), size);
    if (id) references.beingWalked.emplace(*id, file);
    CurWvFile = file;
    const int outerFlat = std::exchange(FlatFlag, 0);
    convTree(file, {adapter, file->rootGroup}, 0);
    FlatFlag = outerFlat;
    CurWvFile = file->parent;
    if (id) references.beingWalked.erase(*id);
    SetWvFile(file, nullptr, 0);
    if (isRepeat) expansion.payForMemorySince(memoryBefore);
    return true;
}

/// The root group of a new conversion; null if the file cannot be followed.
kxGroup* follow(const Bead& reference, const Request& request) {
    const std::optional<FileId> id = request.file();
    if (id && references.beingWalked.contains(*id)) return nullptr;

    WvFile* file = NewWvFile(request.name);
    InsertWvFile(reference.file, file);
    file->outerDepth = reference.file->outerDepth + reference.depth + 1;
    wvCopyGCAttr(file->gcAttr, &request.attr);
    wvFindOverrideFiles(file);
    references.converted.emplace(request.conversion, file);

    file->unreadable = !walkFile(file, request, reference.context.adapter);
    return file->unreadable ? nullptr : file->rootGroup;
}

/// A file that a reference names too deep to be followed is told once. Its name was searched for
/// all the same, and costs what a file that the search does not find costs.
void leaveOut(const Request& request) {
    if (!references.namesLeftOut.insert(request.name).second) return;
    expansion.payForReading(std::nullopt, 0);
    if (references.filesLeftOut.insert(request.conversion.first).second) {
        reportTooDeep(request.name.c_str());
    }
}

}  // namespace

void beginReferences(WvFile* root, const char* name) {
    const std::optional<FileId> id = identify(name);
    if (id) references.beingWalked.emplace(*id, root);
    expansion.payForReading(id, root->size);
}

void endReferences() {
    references = {};
}

void ConvertExternal(const Bead& bead) {
    const Request request = requestOf(bead);
    if (const WvFile* earlier = FindWvFile(request)) {
        kxNotify(KxNotifyDebug, KxNotifyResource, "  referencing %s", request.name.c_str());
        kxGroup* holder = bead.newHolder();
        bead.AddChild(holder);
        AddInstRef(bead.file->externalRefs, holder, earlier->rootGroup);
    } else if (isTooDeep(bead.file, bead.depth + 1)) {
        leaveOut(request);
    } else if (kxGroup* contents = follow(bead, request)) {
        kxGroup* holder = bead.newHolder();
        bead.AddChild(holder);
        kxAddChild(holder, contents);
    } else {
        kxNotify(KxNotifyNotice, KxNotifyCheck, "  couldn't resolve external reference %s",
                 request.name.c_str());
    }
}

}  // namespace flt
