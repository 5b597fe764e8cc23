#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <string>
#include <vector>

namespace booster {

class Engine;
class GameManagerMaster;

// The bootstrap component every scene holds; the well-known entry point to the game manager, and
// through it to the player registry and the level manager. Find it with findObjectOfType<Master>().
class Master : public Component {
    BOOSTER_KIND(Master, Component)

    bool playmodeDemo = false;
    bool idle = false;
    Ref<GameManagerMaster> gameMaster;

    // First frame: starts attribution and ads, copies the demo and idle flags into the game
    // manager, keeps the screen on.
    void start() override;
    // Writes the save file (every scene change and shut-down).
    void onDestroy() override;
    // Loads the game scene (build index 1); a start button's click until the menu has its own.
    void startGame();

    void visitFields(FieldVisitor& v) override;
};

// The first Master of e's active scene (or survivors), or none; findMaster() looks in the current
// engine's (for callers outside the engine's objects).
Master* findMaster(Engine& e);
Master* findMaster();

class AssetDatabase;
// The values the game reads from the data's settings.json at every scene start (the ad game
// identifier, 7 decimal digits, and the attribution app token, 12 lowercase letters and digits):
// an error for each one missing or malformed, one for the whole file when it is missing. A data
// check (Engine::addDataCheck) of the game.
void checkGameSettings(const AssetDatabase& data, std::vector<std::string>& errors);

} // namespace booster
