/*
 * Hangs a pair of draw callbacks on a new node, both reading one shared clip region, so that the
 * planes PreDraw enables are on until PostDraw disables them.
 */
#include "libkxflt/hier/clipPlane.h"

#include <GL/gl.h>

#include "kx/transforms.h"
#include "libkxflt/common/userData.h"
#include "libkxflt/hier/callbackData.h"

namespace {

int PreDraw(kxTraverser*, void* data) {
    const auto* region = static_cast<const CLIPPLANEcb*>(data);
    for (int i = 0; i < CLIPPLANEcb::planeCount; ++i) {
        if (!region->enable[i]) continue;
        // OpenGL transforms the plane by the modelview matrix current at this call, so it is set
        // anew at each draw.
        glClipPlane(GL_CLIP_PLANE0 + i, region->planes[i]);
        glEnable(GL_CLIP_PLANE0 + i);
    }
    return 0;
}

int PostDraw(kxTraverser*, void* data) {
    const auto* region = static_cast<const CLIPPLANEcb*>(data);
    for (int i = 0; i < CLIPPLANEcb::planeCount; ++i) {
        // Tests the same flags as PreDraw, so they must not change in between, or a plane would
        // stay on.
        if (region->enable[i]) glDisable(GL_CLIP_PLANE0 + i);
    }
    return 0;
}

}  // namespace

kxDCS* fltConvClipPlane(WvFile* file) {
    kxDCS* dcs = kxNewDCS();
    // With no room for the region, the node is still returned, but clips nothing.
    if (CLIPPLANEcb* region = flt::NewCLIPPLANEcb(file)) {
        kxNodeTravFuncs(dcs, KxTraversalDraw, PreDraw, PostDraw);
        kxNodeTravData(dcs, KxTraversalDraw, region);
        fltNodeUserData(dcs, region);  // traversal data alone is not held
    }
    return dcs;
}
