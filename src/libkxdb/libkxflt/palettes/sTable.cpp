/*
 * Reads a file's sound table or borrows the one of its palette owner, and finds file names in the
 * owner's table.
 */
#include "libkxflt/palettes/sTable.h"

#include "libkxflt/common/gc.h"
#include "libkxflt/common/keyTable.h"
#include "libkxflt/common/wvFile.h"

using namespace flt;

namespace {

constexpr int fileNameEntry = 0;

// Reading and closing both rely on this test, so a borrowed table is never closed through the
// borrower. The root file passes whatever paletteOwner says.
bool hasOwnSounds(WvFile* file) {
    return file == RootWvFile || paletteOwner(file, gc::sound) == file;
}

void MakeSoundTable(WvFile* file) {
    // Closing first keeps a repeated read from leaking the earlier table.
    closeSoundTable(file);
    file->soundTable = fltKeyTableRead(file->cursor);
}

}  // namespace

int wvConvSoundTable(WvFile* file) {
    if (hasOwnSounds(file)) {
        MakeSoundTable(file);
    } else {
        file->soundTable = paletteOwner(file, gc::sound)->soundTable;
    }
    return 1;
}

const char* fltGetSoundFile(WvFile* file, int index) {
    if (index < 0) return nullptr;
    const WvFile* owner = paletteOwner(file, gc::sound);
    if (owner->soundTable) {
        if (const char* name = fltKeyTableFind(owner->soundTable, index, fileNameEntry))
            return name;
    }
    reportMissingMember("sound", file, owner, index);
    return nullptr;
}

void flt::closeSoundTable(WvFile* file) {
    if (hasOwnSounds(file)) fltKeyTableClose(file->soundTable);
    file->soundTable = nullptr;
}
