#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <string>

namespace booster {

class AnimatedImage;
class EventBase;
class FloatVariable;
class Image;
class Text;

// One payout of the settlement: counts `loot` over into `lout` visibly, a tenth of what is left
// (rounded up) every 0.1 s after a one-second pause, so a source is paid as ceil(amount) in total;
// in fast mode the rest goes at once after the first step.
class LootPanel : public Component {
    BOOSTER_KIND(LootPanel, Component)

    Ref<FloatVariable> loot; // source, counted down to 0
    Ref<FloatVariable> lout; // target
    Ref<Text> LootTitle;
    Ref<Text> LootText;
    Ref<Image> Title;
    bool destroy = false;
    Ref<EventBase> coinSound;
    Ref<AnimatedImage> MoneyShower;
    bool isDone = false;
    bool speedUp = false;

    void visitFields(FieldVisitor& v) override;

    void go(FloatVariable* loot, FloatVariable* lout, const Color& TitleColor, const std::string& lootTitle,
            bool destroy, bool speedup);
    Routine transferPickedUp();

    // What this payout has moved into `lout` so far.
    float paid() const { return m_paid; }
    // Payout steps taken (the fast rest counts as one).
    int steps() const { return m_steps; }

  private:
    void showLoot();
    float m_paid = 0;
    int m_steps = 0;
};

} // namespace booster
