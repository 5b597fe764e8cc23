#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Text.h"

namespace booster {

// A banner that tells the player, on screen, when this run saves nothing (another game holds the
// data folder, or the save file cannot be read) and why. It hides its object when the run saves.
class SavingNotice : public Component {
    BOOSTER_KIND(SavingNotice, Component)

    Ref<Text> reason; // gets the reason, as the log words it; none: the Text of a child "Reason"

    void visitFields(FieldVisitor& v) override;
    void start() override;
};

} // namespace booster
