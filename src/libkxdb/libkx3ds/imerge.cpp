/*
 * Accepts a texture map under its own name if that ends in ".rgb" or ".rgba", in small letters,
 * and refuses any other with a warning.
 */
#include "libkx3ds/imerge.h"

#include <cstring>
#include <string_view>

#include "kx/notify.h"

int mergeTextures(const char* first, const char* /*second*/, char* out) {
    if (!out) return 1;
    out[0] = '\0';

    const std::string_view name = first ? first : "";
    if (name.ends_with(".rgb") || name.ends_with(".rgba")) {
        // The extra byte is the terminator.
        std::memcpy(out, name.data(), name.size() + 1);
        return 0;
    }
    kxNotify(KxNotifyInfo, KxNotifyPrint, "  Converting and merging texture images");
    kxNotify(KxNotifyWarning, KxNotifyPrint, "Can not use yb to convert image");
    return 1;
}
