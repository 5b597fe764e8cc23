#pragma once
// Small helpers shared by every part of the game, which is why they sit in core (a namespace: other
// parts of the game add their own helpers to it).
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstddef>
#include <string>

namespace booster {

struct Kind;
class GameObject;

namespace StaticUtils {

// True when `toCheck` is `generic` or derives from it (the walk starts at `toCheck` itself and
// stops at the root object class). Either being none gives false.
bool IsSubclassOfRawGeneric(const Kind* generic, const Kind* toCheck);

// The short number form of every counter: below 1000 a whole number (999.6 -> "1000"),
// from 1000 up thousands with a "K" and one decimal below 100 thousand, none from there
// (1234 -> "1.2K", 250000 -> "250K", 2500000 -> "2500K"). Negative values are never shortened.
// The decimal mark is the one of the global C++ locale (the user's, once the app installs it).
std::string numberToShortSTR(float value);
// The same into `out` (always terminated, cut to `size - 1` characters); returns the length.
// Allocates nothing, for counters rewritten every frame.
std::size_t numberToShortSTR(float value, char* out, std::size_t size);
// Fixed-point with `decimals` digits (ties away from zero, the locale's decimal mark) into `out`;
// returns the length. Allocates nothing.
std::size_t formatFixed(double value, int decimals, char* out, std::size_t size);

// Runs bounce() on `go` as a frame routine owned by the first component of `host`; nothing when
// either is none or the host has no component.
void bounceGameObject(GameObject* go, GameObject* host, int times, float interval, float scale, float step);
// Grows `go` in steps of x(1 + step) every `interval` seconds until its scale is at least `scale`
// times the start scale (by length), shrinks it back the same way, `times` times over, and ends at
// exactly the start scale. Stops quietly when the object is removed meanwhile.
Routine bounce(Ref<GameObject> go, int times, float interval, float scale, float step);

// (x, y, z); the first argument is ignored (kept for the callers' shape).
inline Vec3 SetVector3Parameters(const Vec3& /*inVector*/, float x, float y, float z) {
    return {x, y, z};
}

} // namespace StaticUtils

} // namespace booster
