#pragma once
// The desktop platform: an SDL2 window with an OpenGL context, its input, the GL renderer, OpenAL
// audio, gamepad rumble, screenshots, the debug overlay and frame pacing. No SDL, GL or AL type
// appears here, so main() and the tests include this header only.
//
// The run loop of main():
//
//     booster::PlatformOptions opt;          // from the command line
//     std::string error;
//     auto platform = booster::createSdlPlatform(engine, opt, error);
//     if (!platform) { booster::Log::error(error); return 1; }   // no window or no GL context
//     double last = platform->now();
//     while (platform->pumpEvents(engine)) { // input into engine.input(); false on quit
//         const double t = platform->now();
//         engine.frame(t - last);            // renders through the installed RenderBackend
//         last = t;
//         platform->present();               // F12 shot, overlay, swap, vsync / --fps-cap wait
//     }
//     if (!screenshotFile.empty()) platform->screenshot(screenshotFile);  // last frame, see below
//     engine.shutdown();                     // destroys the scene: Master saves
//     platform.reset();                      // before the Engine goes
#include "platform/Platform.h"

#include <memory>
#include <string>

namespace booster {

class Engine;

// Opens the window and its GL context (3.3 core, else ES 3.0), installs the GL renderer as the
// engine's RenderBackend, OpenAL as its AudioBackend (silent when there is no device), gamepad
// rumble as its Vibrator and the keep-awake switch as its ScreenService, adds the render and audio
// systems (installRenderSystem, installAudioSystem), registers the report section "renderer" ({"draws",
// "instances", "uiElements"} of the last frame), and sets the engine's screen size to the drawable
// size in pixels.
// Returns none with `error` set when no window or GL context can be made. The engine must outlive
// the platform; the services are removed from the engine when the platform is destroyed.
std::unique_ptr<Platform> createSdlPlatform(Engine& engine, const PlatformOptions& options,
                                            std::string& error);

} // namespace booster
