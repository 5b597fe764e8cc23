#pragma once
// Runtime descriptors of asset and component classes: name, base, factory, methods callable by
// name (UI callbacks wired in data). They answer "the object's own class" and the subclass test.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>
#include <variant>
#include <vector>

namespace booster {

class GameObject;
class Object;

// The static argument a method called by name may take (set in data next to the method name).
using CallArg = std::variant<std::monostate, bool, int, float, std::string, Object*>;

struct Kind {
    using Factory = Object* (*)();
    using Method = std::function<void(Object&, const CallArg&)>;

    std::string name;
    const Kind* base = nullptr;
    Factory create = nullptr; // none for abstract classes
    // Components: makes one in storage taken from Component's blocks for this kind (see
    // GameObject::reserveComponents).
    using Builder = Object* (*)(void* storage);
    Builder createAt = nullptr;
    bool isComponent = false;
    bool isAsset = false;
    unsigned steps = 0;                   // Component::Step bits a component class implements
    const std::type_info* type = nullptr; // the C++ class this kind was defined for
    std::size_t size = 0;                 // sizeof that class (components: what its storage holds)
    // Components whose instances hold more than their own storage (an audio source's voice) get
    // that much ready for `count` instances to be added to an object, so that adding them in play
    // allocates nothing.
    void (*reserveInstances)(GameObject& on, std::size_t count) = nullptr;
    std::map<std::string, Method, std::less<>> methods;

    // Ancestors by depth (chain[0] the root), filled when the kind is defined (makeKind), so that
    // isA, asked on every hot path, is one comparison. Kinds deeper than the chain, or made by
    // hand, walk their bases instead.
    static constexpr unsigned kChain = 10;
    unsigned depth = 0;
    bool chained = false;
    const Kind* chain[kChain] = {};

    // True when this kind is `other` or derives from it.
    bool isA(const Kind& other) const {
        if (this == &other) return true;
        if (chained && other.chained) return other.depth < depth && chain[other.depth] == &other;
        for (const Kind* k = base; k; k = k->base)
            if (k == &other) return true;
        return false;
    }
    const Method* findMethod(std::string_view n) const {
        for (const Kind* k = this; k; k = k->base) {
            auto it = k->methods.find(n);
            if (it != k->methods.end()) return &it->second;
        }
        return nullptr;
    }
};

class KindRegistry {
  public:
    static void add(Kind& kind);
    static const Kind* find(std::string_view name);
    static const std::vector<const Kind*>& all();
    // The registered name nearest to `name` that is a `base` (or any kind when base is none).
    static std::string nearest(std::string_view name, const Kind* base = nullptr);
};

// Edit distance used for "did you mean" suggestions.
std::size_t editDistance(std::string_view a, std::string_view b);
// The candidate nearest to `name`, or empty when none is reasonably close.
std::string nearestName(std::string_view name, const std::vector<std::string>& candidates);

} // namespace booster

// In a class body: declares the kind accessors. Leaves the access at public.
#define BOOSTER_KIND(Class, Base)                                                                            \
  public:                                                                                                    \
    using Super = Base;                                                                                      \
    static const ::booster::Kind& staticKind();                                                              \
    const ::booster::Kind& kind() const override {                                                           \
        return staticKind();                                                                                 \
    }
