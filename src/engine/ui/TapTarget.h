#pragma once
// Finds the UI object a scripted tap lands on. Selectors:
//   "Menu/Start"               an object path from a root of the active scene (or the survivors)
//   "click:Master.startGame"   the first button whose click calls that method of a component of
//                              that kind (the call's component, or a component target's own kind)
//   "text:START"               the first button whose own text or a child's text reads exactly so
// The object is ready when it is active in the hierarchy and, if it (or a parent) is a button,
// that button is interactable. Of several matches the first ready one wins. The centre is in screen
// pixels from the lower-left corner, where a finger would press.
#include "engine/core/Input.h"

#include <string>

namespace booster {

InputScript::TapTarget findTapTarget(const std::string& selector);

} // namespace booster
