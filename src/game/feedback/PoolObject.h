#pragma once
#include <string>

namespace booster {

class GameObject;
class PoolManager;

// The face every pooled scene object shows the pool manager. The manager calls clear, initialize
// and setManager (in that order) when the element enters a pool, activate when it is handed out
// and deactivate when it comes back. Implementers are components, so that a pool list can tell
// when an element's object has been deleted.
class PoolObject {
  public:
    virtual ~PoolObject() = default;

    // Remembers the owning manager and pool, so that the element can return or retire itself.
    virtual void setManager(PoolManager* manager, const std::string& PoolName) = 0;
    virtual void initialize() = 0;
    virtual void deactivate() = 0;
    // Resets the element to its parked state; runs only when it enters a pool.
    virtual void clear() = 0;
    virtual void activate() = 0;
    virtual GameObject* GetGameObject() = 0;
    // A new element of the same kind, built from the same template or description, in no pool yet.
    virtual PoolObject* createClone() = 0;
};

} // namespace booster
