/*
 * Loads scene files through plug-ins chosen by the extension of the name. The public functions all
 * go through openPlugin, which finds the library in the plug-in folder, opens it, runs its
 * optional initialiser once and keeps it for later calls. The functions of a plug-in are looked up
 * by name, with the extension at the end.
 */
#include "kx/loader.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "frames/stages.h"
#include "kx/notify.h"

namespace {

namespace fs = std::filesystem;

/// In lower case. Empty if it has anything but letters and digits, since it goes into a path.
std::string extensionOf(std::string_view name) {
    // Without a dot, rfind gives npos and adding 1 wraps to 0, so the whole name is taken: "OBJ"
    // and "a/b.obj" both give "obj".
    std::string extension(name.substr(name.rfind('.') + 1));
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
        if ((c < 'a' || c > 'z') && (c < '0' || c > '9')) return {};
    }
    return extension;
}

fs::path findPluginFolder() {
    Dl_info self{};
    // Asks the dynamic linker which file this very function was loaded from, so plug-ins are found
    // relative to the library and not to the working folder.
    dladdr(reinterpret_cast<void*>(&findPluginFolder), &self);
    std::error_code ignored;
    return fs::weakly_canonical(fs::absolute(self.dli_fname, ignored), ignored).parent_path() /
           ZELVANE_PLUGIN_FOLDER;
}

// Found at start-up, before the application can change its working folder.
const fs::path pluginFolder = findPluginFolder();

/// Whether a library's name goes on, behind the extension, with no more than a release.
bool isLibraryFor(std::string_view file, const std::string& extension) {
    const std::string prefix = "libkx" + extension;
    constexpr std::string_view suffix = ".so";
    // The prefix has no dot, as extensions are only letters and digits, so prefix and suffix
    // cannot overlap and the subtraction below cannot wrap.
    if (!file.starts_with(prefix) || !file.ends_with(suffix)) return false;
    const auto release = file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
    const std::size_t behindDigits = release.find_first_not_of("0123456789");
    // For "obj", "libkxobj.so" and "libkxobj12_a.so" will do, but "libkxobj2.so" will not, since
    // it serves the extension "obj2".
    return release.empty() || (behindDigits != release.npos && release[behindDigits] == '_');
}

/// The first in the order of names, which puts one without a release before the others.
fs::path findLibrary(const std::string& extension) {
    fs::path first;
    std::error_code error;
    // A folder that is missing or cannot be read ends the loop through `error`, and what was found
    // so far is returned.
    for (fs::directory_iterator entry(pluginFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        const fs::path& path = entry->path();
        // A folder is listed in no certain order, so the smallest name is sought rather than the
        // first met.
        if (isLibraryFor(path.filename().string(), extension) && (first.empty() || path < first))
            first = path;
    }
    return first;
}

struct Plugin {
    void* library;
    std::string extension;

    template <class Function>
    Function* entry(const char* name) const {
        // For "obj", "kxdLoadFile_" becomes "kxdLoadFile_obj". Null if the library has no such
        // function.
        return reinterpret_cast<Function*>(dlsym(library, (name + extension).c_str()));
    }

    auto loader() const { return entry<kxNode*(const char*)>("kxdLoadFile_"); }
};

/// Null if no plug-in serves the name.
const Plugin* openPlugin(const char* name) {
    // Only plug-ins that opened are kept, so a failed extension is tried again at the next call. A
    // std::map never moves its entries, so the pointers returned stay valid.
    static std::map<std::string, Plugin> opened;
    const std::string extension = extensionOf(name ? name : "");
    if (const auto known = opened.find(extension); known != opened.end()) return &known->second;

    const fs::path path = extension.empty() ? fs::path() : findLibrary(extension);
    if (path.empty()) return nullptr;
    // RTLD_NOW makes an unresolved function fail here and not in the middle of a load; RTLD_LOCAL
    // keeps the symbols of one plug-in from being used to resolve another's.
    const Plugin plugin{dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL), extension};
    if (!plugin.library) {
        kxNotify(KxNotifyWarning, KxNotifyResource, "kxdInitConverter: %s", dlerror());
        return nullptr;
    }
    if (!plugin.loader()) return nullptr;

    kx::retireWorkers();
    const Plugin& kept = opened[extension] = plugin;
    // The plug-in is already in the map, so an initialiser that asks for the same extension finds
    // it and is not run again.
    if (const auto init = kept.entry<void()>("kxdInitConverter_")) init();
    return &kept;
}

}  // namespace

int kxdInitConverter(const char* name) {
    return openPlugin(name) != nullptr;
}

kxNode* kxdLoadFile(const char* name) {
    if (!name) return nullptr;
    // openPlugin would take a name without a dot for an extension, so a file called just "obj" is
    // turned away here. In "dir.d/file" the part behind the dot has a slash, which extensionOf
    // rejects.
    const Plugin* plugin =
        std::string_view(name).find('.') != std::string_view::npos ? openPlugin(name) : nullptr;
    if (!plugin) {
        kxNotify(KxNotifyWarning, KxNotifyUsage,
                 "kxdLoadFile: no loader for the extension of \"%s\"", name);
        return nullptr;
    }
    return plugin->loader()(name);
}

int kxdConverterMode(const char* extension, int mode, int value) {
    const Plugin* plugin = openPlugin(extension);
    // Modes are optional, so a plug-in that loads files may still lack this function.
    const auto setMode = plugin ? plugin->entry<void(int, int)>("kxdConverterMode_") : nullptr;
    if (!setMode) {
        kxNotify(KxNotifyWarning, KxNotifyUsage, "kxdConverterMode: no loader for \"%s\" has modes",
                 extension ? extension : "");
        return 0;
    }
    setMode(mode, value);
    return 1;
}
