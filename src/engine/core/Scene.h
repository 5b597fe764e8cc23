#pragma once
#include <memory>
#include <string>
#include <vector>

namespace booster {

class Engine;
class GameObject;

// The root objects of one loaded scene (or of the survivors' and templates' holders).
class Scene {
  public:
    explicit Scene(std::string name, int buildIndex = -1)
        : m_name(std::move(name)), m_buildIndex(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    int buildIndex() const { return m_buildIndex; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return m_roots; }
    // The engine whose scene this is (none for the templates' holder).
    Engine* engine() const { return m_engine; }

  private:
    friend class Engine;
    friend struct TreeAccess;
    friend class GameObject;
    friend class Transform;
    std::string m_name;
    int m_buildIndex;
    Engine* m_engine = nullptr;
    std::vector<std::unique_ptr<GameObject>> m_roots;
};

} // namespace booster
