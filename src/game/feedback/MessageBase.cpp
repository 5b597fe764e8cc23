/*
 * Gives two message kinds their look through init, action and finish. These hooks write only to
 * the transform and label passed in, not to the kind, so one kind can serve several messages at
 * once.
 */
#include "game/feedback/MessageBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/KindDefine.h"
#include "engine/render/TextLabel.h"

namespace booster {

BOOSTER_DEFINE_KIND(MessageBase)
BOOSTER_DEFINE_KIND(MessageCamFollow)
BOOSTER_DEFINE_KIND(MessageCameraFly)

void MessageBase::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "size", size);
    field(v, "TextMessage", TextMessage);
    field(v, "MessagePrefab", MessagePrefab);
    field(v, "speed", speed);
    field(v, "duration", duration);
    field(v, "position", position);
    field(v, "parentType", parentType);
}

void MessageCamFollow::init(Transform&, TextLabel& label) {
    label.text = TextMessage;
    label.setEnabled(false);
}

void MessageCamFollow::action(Transform&, TextLabel& label, float) {
    // Each step flips the label, the first one after init turning it on; at speed 4 it is shown
    // and hidden for about 0.25 s in turn.
    label.setEnabled(!label.enabled());
}

void MessageCamFollow::finish(Transform&, TextLabel& label) {
    label.setEnabled(false);
}

void MessageCameraFly::init(Transform&, TextLabel& label) {
    label.text = TextMessage;
    label.setEnabled(false);
}

void MessageCameraFly::action(Transform& transform, TextLabel& label, float sequence) {
    label.setEnabled(true);
    transform.translate(transform.up() * 0.1f);
    // Fades by a tenth per step in the second half: ten steps leave about 0.35 of the alpha.
    if (sequence < 0.5f) label.color.a *= 0.9f;
}

void MessageCameraFly::finish(Transform& transform, TextLabel& label) {
    label.setEnabled(false);
    // Undoes the climb made by the steps, which would otherwise add up from one showing to the
    // next.
    transform.setLocalPosition(position);
    label.color.a = 1;
}

} // namespace booster
