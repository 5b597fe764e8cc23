#pragma once

namespace booster {

class Engine;
class GameObject;
class PlayerMaster;

// The player registry as e's scene Master reaches it (its game manager's player), or none.
PlayerMaster* findScenePlayer(Engine& e);
// The player's main object in e's scene, or none.
GameObject* findPlayerObject(Engine& e);
// Writes the save of e's scene player through the save layer (nothing without one): the end of a
// player's action that changed what the save holds.
void saveScenePlayer(Engine& e);

} // namespace booster
