#pragma once
// One list of authored fields per class, written once as a visitor over name and member:
//
//     void MyComponent::visitFields(FieldVisitor& v) {
//         Super::visitFields(v);
//         field(v, "speed", speed);
//         field(v, "target", target);      // Ref<T>: "@AssetName", "template:Name" or an in-tree path
//         field(v, "items", items);        // std::vector of any field type
//     }
//
// The same list loads data, clones objects and feeds the debug overlay.
#include "engine/core/Kind.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <string>
#include <type_traits>
#include <vector>

namespace booster {

// Names of an enum's members in value order (0, 1, 2, ...), for data files.
struct EnumNames {
    std::vector<const char*> names;
};
template <class E> const EnumNames& enumNames(); // specialised through BOOSTER_ENUM_NAMES

class RefAccess {
  public:
    // The kind a target must be (none: any object whose class matches by dynamic cast).
    const Kind* expected = nullptr;
    virtual Object* get() const = 0;
    // False when `o` is not of the field's type (the field is left unchanged).
    virtual bool set(Object* o) = 0;
    // A setter that stays valid after this access object is gone (for references resolved later).
    virtual std::function<bool(Object*)> laterSetter() = 0;
    // Whether the field holds a scene object or component (in-tree paths) rather than an asset.
    bool wantsGameObject = false;
    bool wantsComponent = false;
    virtual ~RefAccess() = default;
};

class FieldVisitor;

class ArrayAccess {
  public:
    virtual std::size_t size() const = 0;
    virtual void resize(std::size_t n) = 0;
    // Visits element i as an unnamed field (the name passed to the visitor is null).
    virtual void element(std::size_t i, FieldVisitor& v) = 0;
    virtual ~ArrayAccess() = default;
};

class StructAccess {
  public:
    virtual void visit(FieldVisitor& v) = 0;
    virtual ~StructAccess() = default;
};

// A null name means "the current element" (inside an array).
class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;
    virtual void value(const char* name, bool& v) = 0;
    virtual void value(const char* name, int& v) = 0;
    virtual void value(const char* name, float& v) = 0;
    virtual void value(const char* name, double& v) = 0;
    virtual void value(const char* name, std::string& v) = 0;
    virtual void value(const char* name, Vec2& v) = 0;
    virtual void value(const char* name, Vec3& v) = 0;
    virtual void value(const char* name, Vec4& v) = 0;
    virtual void value(const char* name, Quat& v) = 0; // Euler degrees in data
    virtual void value(const char* name, Color& v) = 0;
    virtual void enumValue(const char* name, int& v, const EnumNames& names) = 0;
    virtual void reference(const char* name, RefAccess& r) = 0;
    virtual void array(const char* name, ArrayAccess& a) = 0;
    virtual void object(const char* name, StructAccess& s) = 0;
};

template <class T>
concept HasStaticKind = requires {
    T::staticKind();
};
template <class T>
concept VisitableStruct = requires(T& t, FieldVisitor& v) {
    t.visitFields(v);
}
&&!std::is_base_of_v<Object, T>;

class GameObject;
class Component;

template <class T> class RefAccessImpl final : public RefAccess {
  public:
    explicit RefAccessImpl(Ref<T>& r) : m_ref(r) {
        if constexpr (HasStaticKind<T>) expected = &T::staticKind();
        wantsGameObject = std::is_same_v<T, GameObject>;
        wantsComponent = std::is_base_of_v<Component, T> || !std::is_base_of_v<Object, T>;
    }
    Object* get() const override { return m_ref.object(); }
    bool set(Object* o) override { return assign(m_ref, o); }
    std::function<bool(Object*)> laterSetter() override {
        Ref<T>* p = &m_ref;
        return [p](Object* o) { return assign(*p, o); };
    }

  private:
    static bool assign(Ref<T>& ref, Object* o) {
        if (!o) {
            ref.reset();
            return true;
        }
        T* t = dynamic_cast<T*>(o);
        if (!t) return false;
        ref = Ref<T>(t);
        return true;
    }
    Ref<T>& m_ref;
};

template <class T> void field(FieldVisitor& v, const char* name, T& member);

template <class T> class ArrayAccessImpl final : public ArrayAccess {
  public:
    explicit ArrayAccessImpl(std::vector<T>& vec) : m_vec(vec) {}
    std::size_t size() const override { return m_vec.size(); }
    void resize(std::size_t n) override { m_vec.resize(n); }
    void element(std::size_t i, FieldVisitor& v) override {
        if constexpr (std::is_same_v<T, bool>) {
            bool b = m_vec[i];
            field(v, nullptr, b);
            m_vec[i] = b;
        } else {
            field(v, nullptr, m_vec[i]);
        }
    }

  private:
    std::vector<T>& m_vec;
};

template <class T> class StructAccessImpl final : public StructAccess {
  public:
    explicit StructAccessImpl(T& s) : m_s(s) {}
    void visit(FieldVisitor& v) override { m_s.visitFields(v); }

  private:
    T& m_s;
};

template <class T> void field(FieldVisitor& v, const char* name, T& member) {
    if constexpr (std::is_enum_v<T>) {
        int i = static_cast<int>(member);
        v.enumValue(name, i, enumNames<T>());
        member = static_cast<T>(i);
    } else if constexpr (VisitableStruct<T>) {
        StructAccessImpl<T> s(member);
        v.object(name, s);
    } else if constexpr (std::is_same_v<T, unsigned> || std::is_same_v<T, long>) {
        int i = static_cast<int>(member);
        v.value(name, i);
        member = static_cast<T>(i);
    } else {
        v.value(name, member);
    }
}

template <class T> void field(FieldVisitor& v, const char* name, Ref<T>& member) {
    RefAccessImpl<T> r(member);
    v.reference(name, r);
}

template <class T> void field(FieldVisitor& v, const char* name, std::vector<T>& member) {
    ArrayAccessImpl<T> a(member);
    v.array(name, a);
}

} // namespace booster

// Defines the member names of an enum, in value order, for data files.
#define BOOSTER_ENUM_NAMES(Enum, ...)                                                                        \
    template <> inline const ::booster::EnumNames& ::booster::enumNames<Enum>() {                            \
        static const ::booster::EnumNames n{{__VA_ARGS__}};                                                  \
        return n;                                                                                            \
    }
