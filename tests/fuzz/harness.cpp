// libFuzzer's entry points. With --seeds=FOLDER, the target's seeds are written there first.

#include <cstdint>

#include "fuzz/target.h"
#include "support/bytes.h"

// libFuzzer calls this once, before any input is run, so a folder written here can serve as the
// corpus of the same run.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    constexpr std::string_view option = "--seeds=";
    for (int i = 1; i < *argc; ++i) {
        const std::string_view argument = (*argv)[i];
        if (!argument.starts_with(option)) continue;
        const std::filesystem::path folder = argument.substr(option.size());
        int number = 0;
        // Numbers start at 1, so the files are seed1, seed2 and so on. Later runs overwrite them.
        for (const std::string& seed : fuzz::seeds()) {
            support::writeFile(folder / ("seed" + std::to_string(++number)), seed);
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    fuzz::run({reinterpret_cast<const char*>(bytes), size});
    return 0;
}
