#include "builder/builderState.h"

#include <climits>
#include <filesystem>
#include <string>

#include "kx/file.h"
#include "kx/notify.h"

namespace kx {
namespace {

// Many names lead to one file, and one name to different files as the search path changes.
std::string identityOf(const char* name) {
    char path[PATH_MAX];
    std::error_code error;
    if (kxFindFile(name, path, KxFileReadable)) {
        const auto real = std::filesystem::canonical(path, error);
        if (!error) return real.string();
    }
    return std::string("missing ") + name;
}

// It is listed for as long as it lives, so the list needs no references.
class SharedTexture : public kxTexture {
public:
    static kxTexture* get(const TextureSettings& settings) {
        const auto [entry, isNew] = listed().try_emplace(identityOf(settings.name.c_str()));
        if (isNew) entry->second = new SharedTexture(entry, settings);
        return entry->second;
    }

    ~SharedTexture() override { listed().erase(entry_); }

private:
    using List = std::map<std::string, kxTexture*>;

    // Never destroyed: a scene may be deleted while the process exits.
    static List& listed() {
        static List& list = *new List;
        return list;
    }

    SharedTexture(List::iterator entry, const TextureSettings& wanted) : entry_(entry) {
        settings = wanted;
        if (loadFile(wanted.name.c_str())) return;
        kxNotify(KxNotifyWarning, KxNotifyResource, "kxdBuild: texture %s is missing or damaged",
                 getName());
    }

    List::iterator entry_;
};

kxMaterial* newMaterial(const MaterialSettings& settings) {
    auto* const material = new kxMaterial;
    material->settings = settings;
    return material;
}

}  // namespace

kxGeoState* newGeoState(const BuilderState& state) {
    auto* const geoState = new kxGeoState;
    for (const auto& [mode, value] : state.modes) geoState->setMode(mode, value);
    if (state.material) geoState->setAttr(KxStateAttrMaterial, newMaterial(*state.material));
    if (state.texture) geoState->setAttr(KxStateAttrTexture, SharedTexture::get(*state.texture));
    kxGStateInherit(geoState, kxGetGStateInherit(geoState) & ~state.attributesSet);
    return geoState;
}

}  // namespace kx
