#pragma once
#include "engine/core/Kind.h"
#include "engine/core/Object.h"

namespace booster {

class Engine;

// A named data asset. Lives for the whole run in the AssetDatabase; its name is its identity.
// onEnable (the enable step) runs once at start-up, onDestroy when the database shuts down.
class Asset : public Object {
    BOOSTER_KIND(Asset, Object)

    virtual void onEnable() {}
    virtual void onDestroy() {}

    // The engine whose database holds the asset: the one it was made for (the current engine for
    // one made outside every engine).
    Engine& engine() const;

    bool enabled() const { return m_enabled; }

  private:
    friend class AssetDatabase;
    bool m_enabled = false;
};

} // namespace booster
