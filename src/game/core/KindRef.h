#pragma once
// References to data assets whose class lives in another part of the game and is known here only
// by its kind name (block descriptions, collectables, pictures, materials, ...). Loading checks the
// target against the named kind exactly like a typed reference; readers cast with as<T>().
#include "engine/core/Asset.h"
#include "engine/core/Fields.h"

#include <string>
#include <vector>

namespace booster {

template <class Base = Asset> class KindRef {
  public:
    KindRef() = default;
    KindRef(Base* p) : m_ref(p) {}
    Base* get() const { return m_ref.get(); }
    template <class T> T* as() const { return dynamic_cast<T*>(m_ref.get()); }
    explicit operator bool() const { return m_ref.get() != nullptr; }
    Ref<Base>& ref() { return m_ref; }

  private:
    Ref<Base> m_ref;
};

namespace detail {
// Resolved at visit time: every kind registers at static initialisation, before any data loads.
const Kind* kindNamed(const char* kindName);

template <class Base> class KindRefAccess final : public RefAccess {
  public:
    KindRefAccess(Ref<Base>& r, const char* kindName) : m_ref(r), m_kind(kindNamed(kindName)) {
        expected = m_kind;
    }
    Object* get() const override { return m_ref.object(); }
    bool set(Object* o) override { return assign(m_ref, m_kind, o); }
    std::function<bool(Object*)> laterSetter() override {
        Ref<Base>* p = &m_ref;
        const Kind* k = m_kind;
        return [p, k](Object* o) { return assign(*p, k, o); };
    }

  private:
    static bool assign(Ref<Base>& ref, const Kind* kind, Object* o) {
        if (!o) {
            ref.reset();
            return true;
        }
        auto* b = dynamic_cast<Base*>(o);
        // A kind nobody has registered yet accepts nothing: the data names a class the game lacks.
        if (!b || !kind || !o->kind().isA(*kind)) return false;
        ref = Ref<Base>(b);
        return true;
    }
    Ref<Base>& m_ref;
    const Kind* m_kind;
};

template <class Base> class KindRefArrayAccess final : public ArrayAccess {
  public:
    KindRefArrayAccess(std::vector<KindRef<Base>>& v, const char* kindName)
        : m_vec(v), m_kindName(kindName) {}
    std::size_t size() const override { return m_vec.size(); }
    void resize(std::size_t n) override { m_vec.resize(n); }
    void element(std::size_t i, FieldVisitor& v) override {
        KindRefAccess<Base> a(m_vec[i].ref(), m_kindName);
        v.reference(nullptr, a);
    }

  private:
    std::vector<KindRef<Base>>& m_vec;
    const char* m_kindName;
};
} // namespace detail

template <class Base>
void kindField(FieldVisitor& v, const char* name, KindRef<Base>& member, const char* kindName) {
    detail::KindRefAccess<Base> a(member.ref(), kindName);
    v.reference(name, a);
}

template <class Base>
void kindField(FieldVisitor& v, const char* name, std::vector<KindRef<Base>>& member, const char* kindName) {
    detail::KindRefArrayAccess<Base> a(member, kindName);
    v.array(name, a);
}

} // namespace booster
