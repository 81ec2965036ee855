/*
 * Loads a scene list into a group by running its commands one after another. `kxdLoadFile_kxs`
 * finds the file and enters it in a `Nesting`, which may refuse it; `parseKXS` then reads the
 * whole text and feeds each scanned command to an `Interpreter`. The interpreter carries the
 * current matrix and shader from command to command, so each model takes the values in force where
 * its line stands. The first failure ends the run, but the group built so far is still returned.
 */
#include "libkxkxs/kxkxs.h"

#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "kx/file.h"
#include "kx/notify.h"
#include "kx/shader.h"
#include "kx/transforms.h"
#include "libkxkxs/commandScanner.h"
#include "libkxkxs/nesting.h"

namespace kxs {
namespace {

constexpr std::size_t pathSize = 256;
constexpr std::size_t longestName = 1039;

/// The shaders that one scene list has loaded. Those that no model took go with it.
class kxsFileList {
public:
    // `emplace` would keep an earlier shader of the same name. `useShader` adds one only after
    // `findShader` has missed it.
    void addShader(kxShader* shader, const std::string& name) { shaders_.emplace(name, shader); }

    kxShader* findShader(const std::string& name) const {
        const auto found = shaders_.find(name);
        return found == shaders_.end() ? nullptr : found->second.get();
    }

private:
    std::map<std::string, kx::Ref<kxShader>> shaders_;
};

class Interpreter {
public:
    Interpreter(kxGroup& root, const Nesting& nesting) : root_(root), nesting_(nesting) {}

    /// False when the command names a file that cannot be loaded.
    bool run(const Command& command) {
        // Commands without a name have an empty one and pass. A name of 1039 characters is still
        // tried, and one of 1040 counts as a file that cannot be loaded.
        if (command.name.size() > longestName) return false;
        const auto& n = command.numbers;
        switch (command.keyword) {
            case Keyword::Model: return addModel(command.name);
            case Keyword::Shader: return useShader(command.name);
            case Keyword::ResetShader: shader_ = nullptr; break;
            case Keyword::Rotate: matrix_.postRot(matrix_, n[0], n[1], n[2], n[3]); break;
            // After "translate 1 0 0" and "scale 2 2 2" a model's origin lies at (2, 0, 0), as the
            // scale acts on the translation too. In the other order it lies at (1, 0, 0).
            case Keyword::Translate: matrix_.postTrans(matrix_, n[0], n[1], n[2]); break;
            case Keyword::Scale: matrix_.postScale(matrix_, n[0], n[1], n[2]); break;
            case Keyword::ResetXform: matrix_.makeIdent(); break;
        }
        return true;
    }

private:
    bool addModel(const std::string& name) {
        kxNode* const model = nesting_.loadModel(name.c_str());
        if (!model) return false;

        if (shader_) kxGetShaderManager()->applyShader(model, shader_);
        auto* const placement = new kxSCS(matrix_);
        placement->addChild(model);
        root_.addChild(placement);
        return true;
    }

    bool useShader(const std::string& name) {
        // A shader named again comes from the list's own store and is not loaded twice. The plain
        // pointer in `shader_` relies on that store, which holds a reference for as long as the
        // interpreter lives.
        shader_ = shaders_.findShader(name);
        if (shader_) return true;
        shader_ = kxdLoadShader(name.c_str());
        if (shader_) shaders_.addShader(shader_, name);
        return shader_ != nullptr;
    }

    kxGroup& root_;
    const Nesting& nesting_;
    kxMatrix matrix_;
    kxShader* shader_ = nullptr;
    kxsFileList shaders_;
};

std::optional<std::string> readText(const char* path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    // The file is opened at its end, so the position is its size, or -1 if it could not be opened.
    // An empty file gives an empty text, which is a valid list without models.
    const std::streamoff size = file.tellg();
    if (size < 0) return std::nullopt;
    std::string text(size, '\0');
    if (!file.seekg(0).read(text.data(), size)) return std::nullopt;
    return text;
}

// False, with a warning, when it stops before the end.
bool runCommands(const std::string& text, Interpreter& interpreter) {
    CommandScanner scanner(text);
    while (const auto command = scanner.next()) {
        if (interpreter.run(*command)) continue;
        kxNotify(KxNotifyWarning, KxNotifyUsage, "kxdLoadFile_kxs: unable to load file \"%s\".\n",
                 command->name.c_str());
        return false;
    }
    // The scanner gives no command both at the end and at text it cannot read, and only `atEnd`
    // tells these apart. A zero byte within the text stops it early and so counts as a failure.
    if (scanner.atEnd()) return true;
    kxNotify(KxNotifyWarning, KxNotifyUsage, "kxdLoadFile_kxs: failed to parse entire file.\n");
    return false;
}

kxGroup* parseKXS(const char* path, const Nesting& nesting) {
    auto* const root = new kxGroup;
    const auto text = readText(path);
    if (!text) {
        kxNotify(KxNotifyWarning, KxNotifyUsage, "kxdLoadFile_kxs: unable to read file \"%s\"\n",
                 path);
        return root;
    }
    nesting.countText(text->size());
    Interpreter interpreter(*root, nesting);
    if (runCommands(*text, interpreter)) kxGetShaderManager()->resolveShaders(root);
    return root;
}

}  // namespace
}  // namespace kxs

kxNode* kxdLoadFile_kxs(const char* name) {
    if (!name) name = "";
    kxNotify(KxNotifyInfo, KxNotifyPrint, "kxdLoadFile_kxs: Loading \"%s\".\n", name);
    char path[kxs::pathSize];
    if (!kxFindFile(name, path, KxFileReadable)) {
        const char* why = kxWhyNotFound();
        kxNotify(KxNotifyWarning, KxNotifyResource,
                 "kxdLoadFile_kxs: Could not find file \"%s\"%s%s\n", name, why ? ": " : "",
                 why ? why : "");
        return nullptr;
    }

    // Takes the path that was found, as `Nesting` identifies the file by its status. The object
    // must live until parsing is over, because its destructor takes the file off the list of open
    // ones.
    const kxs::Nesting nesting(path);
    if (const char* const refusal = nesting.refusal()) {
        kxNotify(KxNotifyWarning, KxNotifyUsage, "kxdLoadFile_kxs: \"%s\" %s.\n", name, refusal);
        return nullptr;
    }
    return kxs::parseKXS(path, nesting);
}
