// What the tests of the .flt plug-in share: loading a file, and changing a setting for a while.
#pragma once

#include <functional>
#include <string>

#include "libkxflt/common/callbackRecords.h"
#include "libkxflt/init.h"
#include "support/fltFile.h"
#include "support/notices.h"
#include "support/scene.h"
#include "support/tempDir.h"

namespace support {

/// Initialises the plug-in, if that has not been done. Everything below calls it.
void initFlt();

/// A folder for a database of several files, or with textures. It is on the search path for as long
/// as it lives.
class Database {
public:
    Database();
    ~Database();

    /// Both return the file's whole path.
    std::string add(std::string_view name, const FltFile& file) const;
    std::string add(std::string_view name, std::string_view bytes) const;

    /// Loads a file of the folder, by its bare name.
    Scene load(const std::string& name) const;

    /// Writes the file as "main.flt", and loads it.
    Scene load(const FltFile& file) const;

private:
    TempDir folder_;
};

/// Loads a database of one file.
Scene load(const FltFile& file);

class ScopedMode {
public:
    ScopedMode(int mode, int value);
    ~ScopedMode() { kxdConverterMode_flt(mode_, before_); }
    ScopedMode(const ScopedMode&) = delete;

private:
    int mode_;
    int before_;
};

/// Has loads return the tree as the walk built it: not flattened, cleaned or combined.
struct Untidied {
    ScopedMode flatten{flt::mode::flatten, 0};
    ScopedMode clean{flt::mode::clean, 0};
    ScopedMode combineLods{flt::mode::combineLods, 0};
};

/// The node callback, for as long as it lives. It frees each call's records when `receiver`
/// returns.
class ScopedNodeCallback {
public:
    using Receiver = std::function<void(kxNode* node, int opcode, void* data, COMMENTcb* comment)>;

    /// `grouping` is the first int of the callback's data.
    explicit ScopedNodeCallback(Receiver receiver, int grouping = 0);
    ~ScopedNodeCallback();
    ScopedNodeCallback(const ScopedNodeCallback&) = delete;

private:
    static void receive(kxNode* node, int opcode, void* data, COMMENTcb* comment, void* state);

    struct State {
        int grouping;
        Receiver receiver;
    } state_;
};

}  // namespace support
