#pragma once
// An event that carries a name (an entry's, a prop's): subscribers are called in the order they
// were added. Raising walks a snapshot, so a subscriber may add or remove subscribers.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace booster {

class NameEvent {
  public:
    using Fn = std::function<void(const std::string&)>;

    // Returns an id for remove().
    int add(Fn fn) {
        m_subscribers.emplace_back(++m_next, std::move(fn));
        return m_next;
    }
    void remove(int id) {
        for (auto it = m_subscribers.begin(); it != m_subscribers.end(); ++it)
            if (it->first == id) {
                m_subscribers.erase(it);
                return;
            }
    }
    bool empty() const { return m_subscribers.empty(); }
    std::size_t size() const { return m_subscribers.size(); }
    void raise(const std::string& name) const {
        const auto snapshot = m_subscribers;
        for (const auto& s : snapshot)
            if (s.second) s.second(name);
    }

  private:
    std::vector<std::pair<int, Fn>> m_subscribers;
    int m_next = 0;
};

} // namespace booster
