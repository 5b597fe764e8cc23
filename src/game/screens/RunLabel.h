#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Text.h"
#include "game/core/FloatVariable.h"

#include <string>

namespace booster {

// A plain label that shows one variable of the run in a UI text, in the game's short number
// format: prefix + numberToShortSTR(value * multiplier) + suffix. It rewrites the text only when
// the variable changes (an alarming variable notifies; a plain one is read every frame).
class RunLabel : public Component {
    BOOSTER_KIND(RunLabel, Component)

    Ref<FloatVariable> variable;
    Ref<Text> label; // none: the Text on this object
    std::string prefix;
    std::string suffix;
    float multiplier = 1;

    void visitFields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void lateUpdate() override;

    // The text for a value, e.g. "1.2K M".
    std::string format(float value) const;

  private:
    void refresh();
    void onChange(const std::string&) { m_dirty = true; }
    FloatAlarmingVariable* m_subscribed = nullptr;
    bool m_dirty = true;
    float m_shown = 0;
    bool m_hasShown = false;
};

} // namespace booster
