/*
 * Draws one frame of a loaded scene in an OpenGL context without a window and reads back which
 * clip planes are on while each geode is drawn. A `Context` must be current before the viewer
 * runs, since the draw callback queries OpenGL directly and writes what it finds into the map
 * attached to its geode.
 */
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <map>

#include <gtest/gtest.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define ZELVANE_LEAK_CHECKED 1
#endif
#endif

#include "libkxflt/fltLoading.h"

using namespace support;

namespace {

/// A current OpenGL context that needs no display.
class Context {
public:
    Context() {
#ifdef ZELVANE_LEAK_CHECKED
        // The software driver keeps what it sets up once per process, and unloads itself before
        // the leak check runs; that memory is the driver's, not the loader's.
        const __lsan::ScopedDisabler driverSetUp;
#endif
        // A failure leaves no context current, which the test asserts before it loads anything.
        if (!eglInitialize(display_, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API)) return;
        context_ = eglCreateContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
    }

    ~Context() {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
        eglTerminate(display_);
    }

private:
    EGLDisplay display_ = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);
    EGLContext context_ = EGL_NO_CONTEXT;
};

using Planes = std::map<int, std::array<double, 4>>;

int noteEnabledPlanes(kxTraverser*, void* data) {
    Planes& planes = *static_cast<Planes*>(data);
    planes.clear();
    for (int i = 0; i < 6; ++i) {
        // Indexing creates the entry, so the map's keys are exactly the enabled planes.
        if (glIsEnabled(GL_CLIP_PLANE0 + i)) glGetClipPlane(GL_CLIP_PLANE0 + i, planes[i].data());
    }
    return 0;
}

}  // namespace

TEST(ClipRegions, TheirPlanesAreOnWhileTheirSubtreeIsDrawn) {
    const Context context;
    ASSERT_NE(eglGetCurrentContext(), EGL_NO_CONTEXT);

    FltFile file = FltFile().unitMultiplier(2).bead(98, 280, "clip");
    file.put<std::array<std::uint8_t, 5>>(18, {1, 0, 1, 0, 9});
    // Coefficients are stored by column: plane 2 has 2, 7, 12 and 17, and its last one, a
    // distance, is doubled to 34.
    for (int i = 0; i < 20; ++i) file.put<double>(120 + 8 * i, i);
    const Scene scene = load(file.push().unitTriangle().pop().triangleObject("after"));

    // The second map starts with a bogus plane, so it ends up empty only if the callback really
    // ran and cleared it.
    Planes seen[2] = {{}, {{-1, {}}}};
    for (int i = 0; i < 2; ++i) {
        kxGeode* geode = scene.all<kxGeode>().at(i);
        kxNodeTravFuncs(geode, KxTraversalDraw, noteEnabledPlanes, nullptr);
        kxNodeTravData(geode, KxTraversalDraw, &seen[i]);
    }
    Viewer(scene.root()).runFrames(1);
    EXPECT_EQ(seen[0], (Planes{{0, {0, 5, 10, 30}}, {2, {2, 7, 12, 34}}, {4, {4, 9, 14, 38}}}));
    EXPECT_EQ(seen[1], Planes{});
}
