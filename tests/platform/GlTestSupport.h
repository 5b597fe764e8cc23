#pragma once
// An offscreen window with the GL renderer for tests: SDL's offscreen driver renders through EGL
// with no display server. Tests skip (with the reason) only when no GL context can be made.
#include "TestDataFolder.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderFrame.h"
#include "platform/PlatformFactory.h"
#include "platform/gl/GlRenderer.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace booster::testing {

// The GL driver allocates a few blocks it never frees and is unloaded at shut-down, which leaves
// the leak checker of sanitizer builds with stacks it cannot name. Keeping every loaded library
// in memory lets LeakSuppressions.cpp name the driver's modules.
inline void pinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

struct OffscreenGl {
    Engine engine;
    std::unique_ptr<Platform> platform;
    gl::GlRenderer* renderer = nullptr;
    std::string error;

    static PlatformOptions options(int width, int height) {
        PlatformOptions o;
        o.width = width;
        o.height = height;
        o.headlessGL = true;
        o.audio = false;
        o.vsync = false;
        o.keepFrames = true; // tests read the picture whenever they like
        return o;
    }
    OffscreenGl(int width, int height) : OffscreenGl(options(width, height)) {}
    explicit OffscreenGl(const PlatformOptions& o) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0); // an explicit driver (x11 under Xvfb) wins
        platform = createSdlPlatform(engine, o, error);
        pinLoadedLibraries();
        if (platform) renderer = dynamic_cast<gl::GlRenderer*>(engine.service<RenderBackend>());
    }
};

// Pictures the tests write: into $BOOSTER_TEST_PICTURES when set (to look at them), else into the
// current test's own folder, removed with it.
inline std::string testOutputDir() {
    const char* chosen = std::getenv("BOOSTER_TEST_PICTURES");
    const auto dir =
        chosen && *chosen ? std::filesystem::path(chosen) : booster::test::testDataHome() / "pictures";
    std::filesystem::create_directories(dir);
    return dir.string();
}

// Mean colour of a rectangle of a top-row-first picture, in 0..1.
inline Color meanColor(const gl::Picture& p, int x0, int y0, int x1, int y1) {
    double c[3] = {0, 0, 0};
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, p.width); ++x) {
            const std::uint8_t* px = p.pixel(x, y);
            for (int k = 0; k < 3; ++k)
                c[k] += px[k];
            ++n;
        }
    if (n == 0) return Color(0, 0, 0, 0);
    return Color(static_cast<float>(c[0] / n / 255), static_cast<float>(c[1] / n / 255),
                 static_cast<float>(c[2] / n / 255), 1);
}

} // namespace booster::testing

#define BOOSTER_REQUIRE_GL(gl)                                                                               \
    if (!(gl).platform || !(gl).renderer) GTEST_SKIP() << "no GL context: " << (gl).error
