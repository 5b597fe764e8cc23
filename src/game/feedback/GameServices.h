#pragma once
namespace booster {

class Engine;

// Gives an engine the game's seams: the save layer behind the player data (SaveManager), the
// vibration patterns a spent boost asks for (Vibration) and the check of the data's settings.json
// (checkGameSettings, run by loadData). Every engine that runs the game calls it once, before it
// loads its data; without it the player neither loads nor saves and the patterns are not played
// (each said once in the log).
void installGameServices(Engine& engine);

} // namespace booster
