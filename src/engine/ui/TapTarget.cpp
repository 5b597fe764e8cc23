/*
 * Resolves a selector to a point on the screen. "click:" and "text:" selectors go through the
 * engine's buttons and stop at the first that both matches and is ready; other strings are looked
 * up as an object path. The result is marked ready only once the activity, button and rectangle
 * checks have passed.
 */
#include "engine/ui/TapTarget.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <vector>

namespace booster {

namespace {

// Starts at the object itself and climbs, so a label inside a button yields that button.
Button* buttonOf(GameObject* g) {
    for (; g; g = g->parent())
        if (Button* b = g->getComponent<Button>()) return b;
    return nullptr;
}

bool ready(GameObject& g) {
    if (!g.activeInHierarchy()) return false;
    Button* b = buttonOf(&g);
    return !b || b->isInteractable();
}

bool centreOf(GameObject& g, Vec2& centre) {
    const RectTransform* r = g.getComponent<RectTransform>();
    if (!r) return false;
    Vec2 lo, hi;
    r->screenRect(lo, hi);
    centre = (lo + hi) * 0.5f;
    return true;
}

// The text as shown: rich-text tags such as <b> or <color=#fff> are not words.
std::string shownWords(const std::string& t) {
    std::string out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '<') {
            // "<b>START</b>" becomes "START"; a '<' with no '>' after it is kept as ordinary text.
            const std::size_t close = t.find('>', i);
            if (close != std::string::npos) {
                i = close;
                continue;
            }
        }
        out += t[i];
    }
    return out;
}

bool showsText(GameObject& g, const std::string& words) {
    std::vector<Text*> texts;
    g.getComponentsInChildren<Text>(texts, true);
    for (Text* t : texts)
        if (t->text == words || shownWords(t->text) == words) return true;
    return false;
}

// The exact component name is compared first, so it matches even if the kind is not registered.
// After that, kinds are compared with isA(), so a call on a derived kind is found under its base's
// name.
bool callsMethod(const Button& b, const std::string& kindName, const std::string& method) {
    const Kind* wanted = KindRegistry::find(kindName);
    for (const UiCall& c : b.onClick.calls) {
        if (c.method != method) continue;
        if (c.component == kindName) return true;
        if (!wanted) continue;
        // The component the call finds on its target object, or the target itself when that is one.
        const Kind* called = c.component.empty() ? nullptr : KindRegistry::find(c.component);
        // A call without a known component name is judged by the kind of its target object, if
        // that still exists.
        if (!called && c.target.get()) called = &c.target.get()->kind();
        if (called && called->isA(*wanted)) return true;
    }
    return false;
}

} // namespace

InputScript::TapTarget findTapTarget(const std::string& selector) {
    InputScript::TapTarget out;
    Engine* e = Engine::instance();
    if (!e) return out;
    auto take = [&](GameObject& g) {
        if (!ready(g) || !centreOf(g, out.centre)) return false;
        out.ready = true;
        return true;
    };
    // rfind() with position 0 can match only at the start, which makes it a prefix test.
    const bool byClick = selector.rfind("click:", 0) == 0;
    const bool byText = selector.rfind("text:", 0) == 0;
    if (!byClick && !byText) {
        if (GameObject* g = e->findPath(selector)) take(*g);
        return out;
    }
    std::vector<Button*> buttons;
    e->findObjectsOfType<Button>(buttons, true);
    std::string kindName, method;
    const std::string words = byText ? selector.substr(5) : std::string();
    if (byClick) {
        const std::string rest = selector.substr(6);
        // Splits at the last dot: "click:A.B.run" gives kind "A.B" and method "run". With no dot
        // there is nothing to search for.
        const std::size_t dot = rest.rfind('.');
        if (dot == std::string::npos) return out;
        kindName = rest.substr(0, dot);
        method = rest.substr(dot + 1);
    }
    for (Button* b : buttons) {
        if (b->destroyed()) continue;
        const bool match = byClick ? callsMethod(*b, kindName, method) : showsText(b->gameObject(), words);
        // A matching button that is not ready does not end the search; a later one may be.
        if (match && take(b->gameObject())) return out;
    }
    return out;
}

} // namespace booster
