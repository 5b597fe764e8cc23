#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Text.h"

namespace booster {

// A banner that tells the player, on screen, when this run's progress is not saved and why:
// the run saves nothing (another game holds the data folder, the save file cannot be read), or a
// save could not be written (a read-only folder, a full disk). It shows from the moment that is
// so, and hides again once a later save succeeds. Hidden, its object stays active (so that it
// keeps watching) with its own graphics off and its children inactive.
class SavingNotice : public Component {
    BOOSTER_KIND(SavingNotice, Component)

    Ref<Text> reason; // gets the reason, as the log words it; none: the Text of a child "Reason"

    void visitFields(FieldVisitor& v) override;
    void start() override;
    void update() override;

    bool shown() const { return m_shown; }

  private:
    void refresh();
    unsigned m_serial = 0;
    bool m_shown = true;
};

} // namespace booster
