#pragma once
namespace booster {

class Engine;
class NullRenderer;
class NullAudio;

// Headless runs and tests: sets a NullRenderer and a NullAudio as the engine's render and audio
// services, adds the render and audio systems, and registers the report section "renderer"
// ({"draws", "instances", "uiElements"} of the last frame drawn). The backends live until the next
// call or the end of the process. Call once per engine, before its first frame.
void installNullBackends(Engine& engine);

// The backends of the last installNullBackends call (none before it).
NullRenderer* nullRenderer();
NullAudio* nullAudio();

} // namespace booster
