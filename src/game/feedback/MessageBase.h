#pragma once
#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

#include <string>

namespace booster {

class GameObject;
class TextLabel;
class Transform;

// A kind of floating message: how its objects look and move. Its asset name is the name of its
// pool and the name MessageManager::show is called with.
class MessageBase : public Asset {
    BOOSTER_KIND(MessageBase, Asset)

    // Only Camera has an effect: the message object goes under the main camera.
    enum ParentType { Camera = 0, none = 1, player = 2, OtherObject = 3 };

    float size = 1; // scale factor of a camera-attached message
    std::string TextMessage;
    Ref<GameObject> MessagePrefab; // a template with a LiveMessage and a world-space text label
    float speed = 0;               // animation steps per second
    float duration = 0;            // seconds one showing lasts
    Vec3 position{0, 0, 0};        // local position under the camera; where a flying one returns to
    ParentType parentType = Camera;

    // One animation step; sequence is the remaining fraction of the showing (1 at the first step).
    virtual void action(Transform& transform, TextLabel& label, float sequence) = 0;
    virtual void init(Transform& transform, TextLabel& label) = 0;
    virtual void finish(Transform& transform, TextLabel& label) = 0;

    void visitFields(FieldVisitor& v) override;
};

// Blinks: every step toggles the label; it ends hidden.
class MessageCamFollow : public MessageBase {
    BOOSTER_KIND(MessageCamFollow, MessageBase)
    void action(Transform& transform, TextLabel& label, float sequence) override;
    void init(Transform& transform, TextLabel& label) override;
    void finish(Transform& transform, TextLabel& label) override;
};

// Rises 0.1 units per step along its own up axis, fading by 0.9 per step in the second half; at the
// end it is hidden, back at `position`, with full alpha.
class MessageCameraFly : public MessageBase {
    BOOSTER_KIND(MessageCameraFly, MessageBase)
    void action(Transform& transform, TextLabel& label, float sequence) override;
    void init(Transform& transform, TextLabel& label) override;
    void finish(Transform& transform, TextLabel& label) override;
};

} // namespace booster

BOOSTER_ENUM_NAMES(booster::MessageBase::ParentType, "Camera", "none", "player", "OtherObject")
