/*
 * Runs the callbacks of a control and checks the authored ones ahead of time. UiEvent::invoke goes
 * through the authored calls, each resolved by name at that moment from target to component to
 * method, and then through the listeners added in code. A depth counter in the engine's run state
 * bounds callbacks that set off further callbacks. authoredError looks the same names up among the
 * registered kinds without calling anything, so wrong data can be reported before the control is
 * used.
 */
#include "engine/ui/UiEvent.h"

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace booster {

// The value fields are all visited whatever argument says; invoke reads just the one that argument
// selects.
void UiCall::visitFields(FieldVisitor& v) {
    field(v, "target", target);
    field(v, "component", component);
    field(v, "method", method);
    field(v, "argument", argument);
    field(v, "boolValue", boolValue);
    field(v, "intValue", intValue);
    field(v, "floatValue", floatValue);
    field(v, "stringValue", stringValue);
    field(v, "objectValue", objectValue);
}

bool UiCall::invoke(const CallArg& dynamicValue) const {
    Object* t = target.get();
    if (!t) {
        if (target.isSet()) return false; // the target was destroyed: a call to nobody
        Log::error("UI call \"" + method + "\": no target");
        return false;
    }
    if (auto* g = dynamic_cast<GameObject*>(t)) {
        t = nullptr;
        // An empty name is not looked up and ends in the same error as an unknown kind.
        const Kind* want = component.empty() ? nullptr : KindRegistry::find(component);
        if (!want) {
            Log::error("UI call \"" + method + "\" on \"" + g->name() + "\": unknown component kind \"" +
                       component + "\"");
            return false;
        }
        // The first live match in the object's component order is called, and isA lets a derived
        // kind answer for the base kind named in the data.
        for (const auto& c : g->components())
            if (!c->destroyed() && c->kind().isA(*want)) {
                t = c.get();
                break;
            }
        if (!t) {
            Log::error("UI call \"" + method + "\": \"" + g->name() + "\" has no " + component);
            return false;
        }
    }
    const Kind::Method* m = t->kind().findMethod(method);
    if (!m) {
        Log::error("UI call: " + t->kind().name + " has no method \"" + method + "\" callable by name");
        return false;
    }
    // Stays a default CallArg for None, so the method is handed an argument in every case.
    CallArg arg;
    switch (argument) {
    case UiCallArgument::None:
        break;
    case UiCallArgument::Bool:
        arg = boolValue;
        break;
    case UiCallArgument::Int:
        arg = intValue;
        break;
    case UiCallArgument::Float:
        arg = floatValue;
        break;
    case UiCallArgument::String:
        arg = stringValue;
        break;
    case UiCallArgument::Object:
        arg = objectValue.get();
        break;
    case UiCallArgument::Dynamic:
        arg = dynamicValue;
        break;
    }
    (*m)(*t, arg);
    return true;
}

namespace {
// Whether `kind`, or a kind that derives from it (a call finds the component by isA), has a
// method of that name.
bool methodInFamily(const Kind& kind, std::string_view method) {
    if (kind.findMethod(method)) return true;
    // The object may turn out to hold a derived component, so a method found just there must not
    // be reported as missing.
    for (const Kind* k : KindRegistry::all())
        if (k != &kind && k->isA(kind) && k->findMethod(method)) return true;
    return false;
}

std::string noMethod(const Kind& kind, const std::string& method) {
    std::vector<std::string> names;
    // Going up the base chain lets a misspelt inherited method be suggested too.
    for (const Kind* k = &kind; k; k = k->base)
        for (const auto& [n, m] : k->methods)
            names.push_back(n);
    std::string line = kind.name + " has no method \"" + method + "\" callable by name";
    const std::string near = nearestName(method, names);
    if (!near.empty()) line += " (did you mean \"" + near + "\"?)";
    return line;
}
} // namespace

std::string UiCall::authoredProblem() const {
    if (method.empty()) return "a call needs the method it calls";
    if (!component.empty()) {
        const Kind* k = KindRegistry::find(component);
        // Asset kinds are refused as well, since invoke looks for this kind among an object's
        // components.
        if (!k || !k->isComponent) {
            std::string line = "unknown component kind \"" + component + "\"";
            const std::string near = KindRegistry::nearest(component, &Component::staticKind());
            if (!near.empty()) line += " (did you mean \"" + near + "\"?)";
            return line;
        }
        return methodInFamily(*k, method) ? std::string() : noMethod(*k, method);
    }
    // A target read already (an asset, a template) is the object called, unless it is an object,
    // which needs the component kind to call.
    if (Object* t = target.get()) {
        if (dynamic_cast<GameObject*>(t)) return "a call on an object needs the component kind it calls";
        if (!t->kind().findMethod(method)) return noMethod(t->kind(), method);
    }
    // A target that does not resolve yet proves nothing, so the call passes here and invoke
    // reports what fails later.
    return {};
}

Object::DataError UiEvent::authoredError(const char* name) const {
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (std::string problem = calls[i].authoredProblem(); !problem.empty())
            return {std::string(name) + "[" + std::to_string(i) + "]", std::move(problem)};
    return {};
}

int UiEvent::addListener(std::function<void()> fn) {
    // Naming Listener picks the other overload; the wrapper drops the control's value.
    return addListener(Listener([f = std::move(fn)](const CallArg&) { f(); }));
}

int UiEvent::addListener(Listener fn) {
    m_listeners.emplace_back(m_next, std::move(fn));
    // Ids count up from 1 and a removed one is not handed out again.
    return m_next++;
}

// An unknown id changes nothing. The return right after erase matters, because erase invalidates
// the iterator.
void UiEvent::removeListener(int id) {
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it)
        if (it->first == id) {
            m_listeners.erase(it);
            return;
        }
}

namespace {
// How deep UI callbacks of one engine are nested right now.
struct UiCallDepth {
    int depth = 0;
};
} // namespace

void UiEvent::invoke(Engine& e, const CallArg& value) const {
    // Data can wire a control to itself (a click that presses the same button): stop the loop.
    int& depth = e.runState<UiCallDepth>().depth;
    // The count is per engine, not per event, so two controls that trigger each other are stopped
    // as well. Depths 0 to 7 may enter, which makes eight nested levels; a ninth is logged and
    // dropped with all its calls and listeners.
    if (depth >= 8) {
        Log::error("UI callbacks nested too deep: a callback calls back into its own control");
        return;
    }
    // Lowers the count on every way out, an exception from a callback included. A count left
    // raised would bring later, unrelated events to the limit.
    struct Depth {
        int& d;
        explicit Depth(int& at) : d(at) { ++d; }
        ~Depth() {
            BOOSTER_ASSERT(d > 0, "a callback unwinds only its own level");
            --d;
        }
    } guard(depth);
    // The result is ignored, so a call that fails does not hold back the ones after it.
    for (const UiCall& c : calls)
        c.invoke(value);
    // A listener may remove listeners; work on a copy.
    const auto listeners = m_listeners;
    // A listener removed during this loop still gets this call, and one added during it waits for
    // the next event.
    for (const auto& l : listeners)
        l.second(value);
}

} // namespace booster
