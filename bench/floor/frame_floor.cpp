// The floor under the game's windowed frame: a window of the game's kind (OpenGL 3.3 core, double
// buffered, no depth of its own) drawing only the structure every game frame has, so that a game
// frame can be read as a multiple of what the machine's GL needs for no picture at all.
//
//   structure: clear an offscreen picture with depth (as the renderer's scene target), copy it to
//              the window, swap;
//   bare:      clear the window, swap.
//
// Usage: booster_frame_floor [--geometry WxH] [--frames N] [--mode structure|bare]
// Prints one JSON object: the mode, the size, and the median and spread of the time between swaps
// in milliseconds (the first 30 frames are not counted: the driver settles in them).
// Run it under the same display as the game (xvfb-run, or SDL_VIDEODRIVER=offscreen), beside it:
// bench/frame_ratio.sh does that in turns.
#include "platform/gl/GlApi.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace booster;

namespace {

void* procAddress(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

int usage() {
    std::fputs("usage: booster_frame_floor [--geometry WxH] [--frames N] [--mode structure|bare]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int width = 540, height = 960, frames = 600;
    std::string mode = "structure";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--geometry" && more) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
                return usage();
        } else if (a == "--frames" && more) {
            frames = std::atoi(argv[++i]);
            if (frames <= 0) return usage();
        } else if (a == "--mode" && more) {
            mode = argv[++i];
            if (mode != "structure" && mode != "bare") return usage();
        } else {
            return usage();
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "booster_frame_floor: SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("booster floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    const char* missing = nullptr;
    if (!context || SDL_GL_MakeCurrent(window, context) != 0 || !gl::loadApi(procAddress, &missing)) {
        std::fprintf(stderr, "booster_frame_floor: no OpenGL 3.3 context (%s)\n",
                     missing ? missing : SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    SDL_GL_GetDrawableSize(window, &width, &height);
    const auto& gl = gl::api;

    GLuint fbo = 0, color = 0, depth = 0;
    if (mode == "structure") {
        gl.GenTextures(1, &color);
        gl.BindTexture(GL_TEXTURE_2D, color);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.GenRenderbuffers(1, &depth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        gl.GenFramebuffers(1, &fbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            std::fprintf(stderr, "booster_frame_floor: the offscreen framebuffer is incomplete\n");
            return 1;
        }
    }

    constexpr int kSettle = 30;
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(frames));
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    for (int f = 0; f < frames + kSettle; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        if (fbo) {
            gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
            gl.Viewport(0, 0, width, height);
            gl.DepthMask(GL_TRUE);
            gl.ClearColor(0.19f, 0.3f, 0.47f, 1);
            gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
            gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            gl.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        } else {
            gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
            gl.Viewport(0, 0, width, height);
            gl.ClearColor(0.19f, 0.3f, 0.47f, 1);
            gl.Clear(GL_COLOR_BUFFER_BIT);
        }
        SDL_GL_SwapWindow(window);
        const Clock::time_point now = Clock::now();
        if (f >= kSettle) ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    std::printf("{\"mode\": \"%s\", \"width\": %d, \"height\": %d, \"frames\": %d, \"medianMs\": %.4f, "
                "\"p10Ms\": %.4f, \"p90Ms\": %.4f}\n",
                mode.c_str(), width, height, frames, quantile(ms, 0.5), quantile(ms, 0.1), quantile(ms, 0.9));

    if (fbo) gl.DeleteFramebuffers(1, &fbo);
    if (color) gl.DeleteTextures(1, &color);
    if (depth) gl.DeleteRenderbuffers(1, &depth);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
