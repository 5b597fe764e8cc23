#pragma once
// Callbacks of UI controls (a button's click, a slider's change). Wired in data as a list of calls,
// each naming a target (a scene object by path, a component by "path#Kind", or an asset by "@Name"),
// the component kind to find on a target object, the method (registered with BOOSTER_METHOD) and
// its argument:
//
//   "onClick": [{"target": "Menu", "component": "MainMenu", "method": "startGame"}]
//   "onValueChanged": [{"target": "@SoundOptions", "method": "setMusic", "argument": "Dynamic"}]
//
// "argument" is None, Bool, Int, Float, String or Object (the static value in the matching field),
// or Dynamic (the control's own value, such as the slider's). Code adds listeners with addListener.
#include "engine/core/Fields.h"
#include "engine/core/Kind.h"

#include <functional>
#include <string>
#include <vector>

namespace booster {

class Engine;

enum class UiCallArgument { None, Bool, Int, Float, String, Object, Dynamic };

struct UiCall {
    Ref<Object> target;
    std::string component;
    std::string method;
    UiCallArgument argument = UiCallArgument::None;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    Ref<Object> objectValue;

    void visitFields(FieldVisitor& v);
    // Calls the method; false (with a logged error) when the target, component or method is missing.
    bool invoke(const CallArg& dynamicValue) const;
    // Why this call can never work, as far as its authored fields tell before the scene exists (a
    // method the named component kind, or the asset or component targeted, does not have; an
    // unknown kind); empty when nothing tells so.
    std::string authoredProblem() const;
};

class UiEvent {
  public:
    using Listener = std::function<void(const CallArg&)>;

    std::vector<UiCall> calls; // authored

    // Returns an id for removeListener.
    int addListener(std::function<void()> fn);
    int addListener(Listener fn);
    void removeListener(int id);
    void removeAllListeners() { m_listeners.clear(); }
    int listenerCount() const { return static_cast<int>(m_listeners.size()); }

    // Authored calls in order, then listeners in the order they were added, for a control of the
    // engine `e` (which keeps the depth of nested callbacks).
    void invoke(Engine& e, const CallArg& value = {}) const;
    // The first authored call that can never work, as the data loader's error for the field
    // `name` ("onClick[1]", "the method ..."), or an empty error.
    Object::DataError authoredError(const char* name) const;

    // Copies keep the authored calls; listeners belong to the instance they were added to.
    UiEvent() = default;
    UiEvent(const UiEvent& o) : calls(o.calls) {}
    UiEvent& operator=(const UiEvent& o) {
        calls = o.calls;
        return *this;
    }

  private:
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_next = 1;
};

// Reads and writes the authored calls of an event as a plain list field.
inline void field(FieldVisitor& v, const char* name, UiEvent& e) {
    field(v, name, e.calls);
}

} // namespace booster

BOOSTER_ENUM_NAMES(booster::UiCallArgument, "None", "Bool", "Int", "Float", "String", "Object", "Dynamic")
