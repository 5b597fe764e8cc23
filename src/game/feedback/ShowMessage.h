#pragma once
#include "game/core/EventBase.h"

#include <string>

namespace booster {

// Floats MessageText two units above the position in the label's own colour; nothing without a
// message kind.
class ShowMessage : public EventBase {
    BOOSTER_KIND(ShowMessage, EventBase)

    std::string MessageText;

    void executeAction(const Vec3& position, GameObject* Effector, float multiplier) override;
    void visitFields(FieldVisitor& v) override;
};

} // namespace booster
