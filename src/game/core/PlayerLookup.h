#pragma once

namespace booster {

class GameObject;
class PlayerMaster;

// The player registry as the scene's Master reaches it (its game manager's player), or none.
PlayerMaster* findScenePlayer();
// The player's main object in the current scene, or none.
GameObject* findPlayerObject();
// Writes the save of the scene's player through the save layer (nothing without one): the end of a
// player's action that changed what the save holds.
void saveScenePlayer();

} // namespace booster
