#pragma once
// Subscriber lists of the observable data assets.
//
//     var->subscribe(this, &Hud::onValueChanged);    // identity: the object and the method
//     var->unsubscribe(this, &Hud::onValueChanged);
//     var->subscribe(key, [](const std::string&) {}); // identity: the key
//
// The list is replaced as a whole on every subscribe and unsubscribe, so a notification goes to
// exactly the subscribers registered when it began, whatever they do to the list meanwhile.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace booster {

template <class... Args> class Alarm {
  public:
    using Fn = std::function<void(Args...)>;

    Alarm(const void* key, Fn fn) : m_key(key), m_fn(std::move(fn)) {}
    template <class C> static Alarm of(C* object, void (C::*method)(Args...)) {
        Alarm a(object, [object, method](Args... args) { (object->*method)(args...); });
        static_assert(sizeof(method) <= sizeof(a.m_method), "member pointer too large");
        std::memcpy(a.m_method.data(), &method, sizeof(method));
        a.m_type = &typeid(C);
        return a;
    }

    void operator()(Args... args) const { m_fn(args...); }
    bool sameAs(const Alarm& o) const {
        return m_key == o.m_key && m_type == o.m_type && m_method == o.m_method;
    }

  private:
    const void* m_key;
    const std::type_info* m_type = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> m_method{};
    Fn m_fn;
};

template <class... Args> class AlarmList {
  public:
    using Entry = Alarm<Args...>;

    void add(Entry a) {
        auto next = std::make_shared<std::vector<Entry>>(m_list ? *m_list : std::vector<Entry>{});
        next->push_back(std::move(a));
        m_list = std::move(next);
    }
    // Removes the most recent registration of `a`; nothing when it is not registered.
    void remove(const Entry& a) {
        if (!m_list) return;
        for (auto i = m_list->size(); i-- > 0;)
            if ((*m_list)[i].sameAs(a)) {
                auto next = std::make_shared<std::vector<Entry>>(*m_list);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                m_list = std::move(next);
                return;
            }
    }
    // The subscribers right now; calling the snapshot is unaffected by later changes to the list.
    std::shared_ptr<const std::vector<Entry>> snapshot() const { return m_list; }
    static void call(const std::shared_ptr<const std::vector<Entry>>& list, Args... args) {
        if (!list) return;
        for (const Entry& e : *list)
            e(args...);
    }
    std::size_t size() const { return m_list ? m_list->size() : 0; }

  private:
    std::shared_ptr<const std::vector<Entry>> m_list;
};

} // namespace booster
