#pragma once
#include "engine/core/Math.h"

namespace booster {

class GameObject;
class Collider;
class Rigidbody;

// What a component learns when its object starts touching another (onCollisionEnter). Everything
// describes the other side; the pointers are valid for the duration of the call only.
struct Collision {
    GameObject* gameObject = nullptr; // the other body's object, or the other collider's when it has no body
    Collider* collider = nullptr;     // the other collider that was touched
    Rigidbody* rigidbody = nullptr;   // the other collider's body; none for a static collider
    // Velocity of the other side minus this side's, taken before the step's solver reacted to the
    // contact (so it is the closing velocity, not what is left after the bounce).
    Vec3 relativeVelocity{0, 0, 0};
    Vec3 point{0, 0, 0};  // world position of the first contact
    Vec3 normal{0, 1, 0}; // unit normal of the first contact, pointing from the other side toward this one
};

} // namespace booster
