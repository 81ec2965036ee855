/*
 * Loads test databases, and keeps global plug-in settings changed for the life of an object.
 * Constructors set the search path, a mode or the node callback, and destructors take them back.
 */
#include "libkxflt/fltLoading.h"

#include "kx/file.h"
#include "kx/loader.h"

namespace support {

void initFlt() {
    kxdInitConverter("flt");
}

Database::Database() {
    initFlt();
    kxFilePath(folder_.path().c_str());
}

Database::~Database() {
    // Clears the path rather than restoring an earlier one, so the lives of two databases should
    // not overlap.
    kxFilePath(nullptr);
}

std::string Database::add(std::string_view name, const FltFile& file) const {
    return add(name, file.bytes());
}

std::string Database::add(std::string_view name, std::string_view bytes) const {
    return folder_.write(name, bytes);
}

Scene Database::load(const std::string& name) const {
    return Scene(kxdLoadFile_flt(name.c_str()));
}

Scene Database::load(const FltFile& file) const {
    add("main.flt", file);
    return load("main.flt");
}

Scene load(const FltFile& file) {
    // The temporary folder lives until the load has returned.
    return Database().load(file);
}

ScopedMode::ScopedMode(int mode, int value) : mode_(mode), before_(kxdGetConverterMode_flt(mode)) {
    initFlt();
    kxdConverterMode_flt(mode, value);
}

ScopedNodeCallback::ScopedNodeCallback(Receiver receiver, int grouping)
    : state_{grouping, std::move(receiver)} {
    initFlt();
    flt::NodeCallback callback = receive;
    kxdConverterAttr_flt(flt::attribute::nodeCallback, &callback);
    // The plug-in keeps this address, so the object has to stay in place.
    kxdConverterAttr_flt(flt::attribute::nodeCallbackData, &state_);
}

ScopedNodeCallback::~ScopedNodeCallback() {
    flt::NodeCallback none = nullptr;
    kxdConverterAttr_flt(flt::attribute::nodeCallback, &none);
    kxdConverterAttr_flt(flt::attribute::nodeCallbackData, nullptr);
}

void ScopedNodeCallback::receive(kxNode* node, int opcode, void* data, COMMENTcb* comment,
                                 void* state) {
    static_cast<State*>(state)->receiver(node, opcode, data, comment);
    // The data of a cleanNode call is left alone; other records must be copied by a receiver that
    // wants them later.
    if (opcode != flt::callback::cleanNode) kxDelete(data);
    if (comment) kxDelete(comment->text);
    kxDelete(comment);
}

}  // namespace support
