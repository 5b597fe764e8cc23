#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace booster {

// The scene's launch pad: on its first frame it clones the selected launch-pad theme's template
// under its object, or `fallback` when the player has no selected pad theme with a template.
// rebuild() puts the selected theme's pad in place of the one shown (the menu's chooser does, so a
// new choice shows at once).
class LaunchPadView : public Component {
    BOOSTER_KIND(LaunchPadView, Component)

    Ref<GameObject> fallback; // a template

    void start() override;
    void rebuild();
    GameObject* pad() const { return m_pad.get(); }

    void visitFields(FieldVisitor& v) override;

  private:
    Ref<GameObject> m_pad;
};

} // namespace booster
