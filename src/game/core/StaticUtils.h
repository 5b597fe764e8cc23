#pragma once
// StaticUtils is a namespace so that other parts of the game can add their own helpers to it.
namespace booster {
struct Kind;
namespace StaticUtils {

// True when `toCheck` is `generic` or derives from it (the walk starts at `toCheck` itself and
// stops at the root object class). Either being none gives false.
bool IsSubclassOfRawGeneric(const Kind* generic, const Kind* toCheck);

} // namespace StaticUtils
} // namespace booster
