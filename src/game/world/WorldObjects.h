#pragma once
// Helpers shared by the world's object builders.
#include <string>

namespace booster {

class Asset;
class GameObject;
class Transform;

// An instance of `prefab` under `parent`. A kind whose template is missing gets an empty object
// named after it instead (and one error line), so that a data mistake leaves the park playable.
GameObject* instanceOf(const GameObject* prefab, Transform* parent, const Asset& owner);

// A float written the way the game names its objects: up to 7 significant digits, no trailing
// zeros, "0" for zero.
std::string decimalString(float v);

} // namespace booster
