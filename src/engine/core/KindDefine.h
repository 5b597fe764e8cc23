#pragma once
// Included by the .cpp file that defines a class's kind:
//
//     BOOSTER_DEFINE_KIND(Master)
//     BOOSTER_DEFINE_KIND_AS(FlightControls, "PlayerControlsTest")   // data keeps the older name
//     BOOSTER_METHOD(Master, restart)            // callable by name from data (UI callbacks)
//     BOOSTER_ROUTINE(Master, blink)             // startable by name
//
// Registration runs at static initialisation; the engine and game libraries are linked whole so
// that no registration is dropped.
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Kind.h"

#include <type_traits>

namespace booster::detail {

template <class T> unsigned componentSteps() {
    unsigned s = 0;
    if constexpr (std::is_base_of_v<Component, T>) {
        if (!std::is_same_v<decltype(&T::update), void (Component::*)()>) s |= Component::StepUpdate;
        if (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) s |= Component::StepLateUpdate;
        if (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>)
            s |= Component::StepFixedUpdate;
    }
    return s;
}

template <class T> Kind makeKind(const char* name, const Kind* base) {
    Kind k;
    k.name = name;
    k.base = base;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        k.create = []() -> Object* { return new T(); };
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T> &&
                  std::is_base_of_v<Component, T> && alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        k.createAt = [](void* storage) -> Object* { return ::new (storage) T(); };
    k.isComponent = std::is_base_of_v<Component, T>;
    k.isAsset = std::is_base_of_v<Asset, T>;
    k.steps = componentSteps<T>();
    k.type = &typeid(T);
    k.size = sizeof(T);
    if constexpr (requires(GameObject & g, std::size_t n) { T::reserveInstances(g, n); })
        k.reserveInstances = &T::reserveInstances;
    // The chain of ancestors: the base's, then the base itself (a kind never lists itself, so the
    // copy made here may move).
    const bool baseChained = base && (base->chained || !base->base);
    if (base && baseChained && base->depth + 1 < Kind::kChain) {
        for (unsigned i = 0; i < base->depth; ++i)
            k.chain[i] = base->chain[i];
        k.chain[base->depth] = base;
        k.depth = base->depth + 1;
        k.chained = true;
    }
    return k;
}

// Each kind is a non-const static (BOOSTER_DEFINE_KIND), handed out as const: the registrars below
// complete it at static initialisation, which is why casting the const away is sound here.
struct KindRegistrar {
    explicit KindRegistrar(const Kind& k) { KindRegistry::add(const_cast<Kind&>(k)); }
};

template <class C, class F> struct MethodRegistrar {
    MethodRegistrar(const Kind& kind, const char* name, F fn) {
        Kind& k = const_cast<Kind&>(kind);
        k.methods[name] = [fn](Object& o, const CallArg& arg) { invoke(static_cast<C&>(o), fn, arg); };
    }
    template <class R> static void invoke(C& c, R (C::*fn)(), const CallArg&) { (c.*fn)(); }
    template <class R, class A> static void invoke(C& c, R (C::*fn)(A), const CallArg& arg) {
        using V = std::remove_cv_t<std::remove_reference_t<A>>;
        if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, int> || std::is_same_v<V, float> ||
                      std::is_same_v<V, std::string>) {
            if (auto* p = std::get_if<V>(&arg))
                (c.*fn)(*p);
            else if constexpr (std::is_arithmetic_v<V>) {
                if (auto* i = std::get_if<int>(&arg))
                    (c.*fn)(static_cast<V>(*i));
                else if (auto* f = std::get_if<float>(&arg))
                    (c.*fn)(static_cast<V>(*f));
                else if (auto* b = std::get_if<bool>(&arg))
                    (c.*fn)(static_cast<V>(*b));
                else
                    (c.*fn)(V{});
            } else {
                (c.*fn)(V{});
            }
        } else if constexpr (std::is_pointer_v<V>) {
            Object* o = nullptr;
            if (auto* p = std::get_if<Object*>(&arg)) o = *p;
            (c.*fn)(dynamic_cast<V>(o));
        } else {
            static_assert(sizeof(V) == 0, "methods called by name take no argument or a bool, int, float, "
                                          "string or object pointer");
        }
    }
};

struct RoutineRegistrar {
    RoutineRegistrar(const Kind& kind, const char* name, RoutineFactory f) { registerRoutine(kind, name, f); }
};

} // namespace booster::detail

#define BOOSTER_DEFINE_KIND(Class) BOOSTER_DEFINE_KIND_AS(Class, #Class)

// A kind whose class is named by its role while the authored data and saves keep an older name:
// the data's "kind" string (and everything keyed by it) is DataName, the C++ class is Class.
#define BOOSTER_DEFINE_KIND_AS(Class, DataName)                                                              \
    const ::booster::Kind& Class::staticKind() {                                                             \
        static ::booster::Kind k = ::booster::detail::makeKind<Class>(DataName, &Super::staticKind());       \
        return k;                                                                                            \
    }                                                                                                        \
    static const ::booster::detail::KindRegistrar g_kindRegistrar_##Class(Class::staticKind());

#define BOOSTER_METHOD(Class, Method)                                                                        \
    static const ::booster::detail::MethodRegistrar<Class, decltype(&Class::Method)>                         \
        g_methodRegistrar_##Class##_##Method(Class::staticKind(), #Method, &Class::Method);

#define BOOSTER_ROUTINE(Class, Method)                                                                       \
    static const ::booster::detail::RoutineRegistrar g_routineRegistrar_##Class##_##Method(                  \
        Class::staticKind(), #Method,                                                                        \
        [](::booster::Component& c) -> ::booster::Routine { return static_cast<Class&>(c).Method(); });
