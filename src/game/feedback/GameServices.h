#pragma once
namespace booster {

class Engine;

// Gives an engine the game's seams: the save layer behind the player data (SaveManager) and the
// vibration patterns a spent boost asks for (Vibration). Every engine that runs the game calls it
// once, before its assets are enabled; without it the player neither loads nor saves and the
// patterns are not played (each said once in the log).
void installGameServices(Engine& engine);

} // namespace booster
