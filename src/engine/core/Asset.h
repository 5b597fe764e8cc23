#pragma once
#include "engine/core/Kind.h"
#include "engine/core/Object.h"

namespace booster {

// A named data asset. Lives for the whole run in the AssetDatabase; its name is its identity.
// onEnable (the enable step) runs once at start-up, onDestroy when the database shuts down.
class Asset : public Object {
    BOOSTER_KIND(Asset, Object)

    virtual void onEnable() {}
    virtual void onDestroy() {}

    bool enabled() const { return m_enabled; }

  private:
    friend class AssetDatabase;
    bool m_enabled = false;
};

} // namespace booster
