#pragma once
namespace booster {

class Engine;
class NullRenderer;
class NullAudio;

// Headless runs and tests: sets a NullRenderer and a NullAudio as the engine's render and audio
// services, adds the render and audio systems, and registers the report section "renderer"
// ({"draws", "instances", "uiElements"} of the last frame drawn). The backends belong to the
// engine and live as long as it does. Call once per engine, before its first frame.
void installNullBackends(Engine& engine);

// The engine's null backends (none before installNullBackends).
NullRenderer* nullRenderer(Engine& engine);
NullAudio* nullAudio(Engine& engine);

} // namespace booster
