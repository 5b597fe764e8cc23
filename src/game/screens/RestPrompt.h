#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace booster {

class FlightControls;
class Flicker;
class FloatAlarmingVariable;

// The prompt that tells a player whose rocket has come to rest with boosts left to tap: it blinks
// while the launched rocket is at rest and the tank holds a boost, and hides as soon as either stops
// (a boost sets the rocket moving; an empty tank ends the run instead). It blinks through the
// Flicker on its object, whose target is the prompt's picture.
class RestPrompt : public Component {
    BOOSTER_KIND(RestPrompt, Component)

    void visitFields(FieldVisitor& v) override { Super::visitFields(v); }
    void start() override;
    void update() override;

    bool showing() const { return m_showing; }

  private:
    bool find();
    Ref<FlightControls> m_controls;
    Ref<FloatAlarmingVariable> m_tank;
    Ref<Flicker> m_flicker;
    bool m_showing = false;
};

} // namespace booster
