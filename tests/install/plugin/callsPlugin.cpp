// An application that links the .flt plug-in, to call what it exports. The toolkit opens that very
// library for .flt files, so the two share its settings and its palette.
//
//   callsPlugin FILE.flt

#include <cstdio>

#include "kx/list.h"
#include "kx/loader.h"
#include "kx/memory.h"
#include "kx/node.h"
#include "libkxflt/common/converter.h"
#include "libkxflt/geom/sharedPalette.h"

namespace {

int fail(const char* why) {
    std::fprintf(stderr, "callsPlugin: %s\n", why);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return fail("usage: callsPlugin FILE.flt");

    kxdConverterMode("flt", flt::mode::units, flt::units::feet);
    if (kxdGetConverterMode_flt(flt::mode::units) != flt::units::feet)
        return fail("a mode set through the toolkit is not the plug-in's");

    SharedPalette* palette = fltNewSharedPalette(1, nullptr, kxGetSharedArena());
    fltApplySharedPalette(palette);
    const kx::Ref<kxNode> scene = kxdLoadFile(argv[1]);
    const auto* states = static_cast<const kxList*>(palette->renderMap->gstates->get(0));
    const bool used = states->getNum() > 0;
    fltFreeSharedPalette(palette);

    if (!scene) return fail("no scene");
    if (!used) return fail("the load did not use the application's palette");
    return 0;
}
