#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "game/feedback/PoolObject.h"

#include <string>

namespace booster {

class MessageBase;
class PoolManager;
class TextLabel;

// One floating message object, pooled per message kind. A showing runs the "Executor" routine: a
// step of the kind every 1 / speed s for `duration` s, then the object returns to its pool.
class LiveMessage : public Component, public PoolObject {
    BOOSTER_KIND(LiveMessage, Component)

    Ref<TextLabel> Message; // the label; the first label of the object's tree when unset
    Ref<MessageBase> MessageScriptable;
    Color ColorBackup;
    Ref<PoolManager> poolManager;
    std::string myPoolName;
    float lastRun = 0;
    float Duration = 0;

    // Starts a showing with the text and colour as they are.
    void go();
    // Text set, colour back to the initial one.
    void go(const std::string& message);
    void go(const std::string& message, const Vec3& pos);
    void go(const std::string& message, const Vec3& pos, const Color& color);
    void returnToPool();

    void setManager(PoolManager* manager, const std::string& PoolName) override;
    void initialize() override;
    void deactivate() override;
    void clear() override {}
    void activate() override {}
    GameObject* GetGameObject() override { return &gameObject(); }
    // A new message object from the kind's template (not a copy of this one), of the same kind.
    PoolObject* createClone() override;

    Routine Executor();
    TextLabel* label();
    // Animation steps run by the current or last showing.
    int steps() const { return m_steps; }
    // A message over the camera goes `line` lines below its kind's place (0: the place itself), so
    // that messages showing at once do not print over each other. Others are left where they are.
    void takeLine(int line);
    int line() const { return m_line; }

    void visitFields(FieldVisitor& v) override;
    void awake() override;

    // Makes a message object of `kind` from its template in e's active scene; none when the
    // template is missing or carries no LiveMessage.
    static LiveMessage* make(Engine& e, MessageBase& kind);

  private:
    void startShowing();
    int m_steps = 0;
    int m_line = 0;
};

} // namespace booster
