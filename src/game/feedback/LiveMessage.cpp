/*
 * Runs pooled text messages whose look comes from a MessageBase kind. make() builds an object from
 * the kind's prefab, initialize() readies the label and camera parenting, and a go() sets text,
 * colour and place as given before starting Executor. That routine calls the kind's action step by
 * step, then finish, and hands the object back to its pool. Duration holds the time left and
 * drives the routine's loop, so startShowing() sets it before the routine starts.
 */
#include "game/feedback/LiveMessage.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/TextLabel.h"
#include "game/feedback/MessageBase.h"
#include "game/feedback/PoolManager.h"

namespace booster {

BOOSTER_DEFINE_KIND(LiveMessage)
BOOSTER_ROUTINE(LiveMessage, Executor)

void LiveMessage::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "Message", Message);
    field(v, "MessageScriptable", MessageScriptable);
}

// Each message object brings the frame of one showing, so that the first showings in play allocate
// no more than the later ones,
// and its label room for a message's text.
void LiveMessage::awake() {
    Routine::reserve(Executor(), 1);
    if (TextLabel* l = label(); l && l->text.capacity() < kTextRoom) l->text.reserve(kTextRoom);
}

TextLabel* LiveMessage::label() {
    if (!Message) Message = gameObject().getComponentInChildren<TextLabel>(true);
    return Message.get();
}

LiveMessage* LiveMessage::make(Engine& e, MessageBase& kind) {
    GameObject* prefab = kind.MessagePrefab.get();
    if (!prefab) {
        Log::error("Message kind " + kind.name() + " has no MessagePrefab");
        return nullptr;
    }
    GameObject* made = e.instantiate(*prefab);
    auto* lm = made->getComponent<LiveMessage>();
    if (!lm) lm = made->getComponentInChildren<LiveMessage>(true);
    if (!lm) {
        Log::error("Message template " + prefab->name() + " has no LiveMessage");
        // Without a LiveMessage the instance could not be used or pooled, so it is removed rather
        // than left in the scene.
        e.destroy(made);
        return nullptr;
    }
    lm->MessageScriptable = &kind;
    return lm;
}

void LiveMessage::setManager(PoolManager* manager, const std::string& PoolName) {
    poolManager = manager;
    myPoolName = PoolName;
}

void LiveMessage::initialize() {
    TextLabel* l = label();
    MessageBase* kind = MessageScriptable.get();
    // Saved before the kind touches the label, since a go() with text but no colour restores it
    // after an earlier showing has changed the colour.
    if (l) ColorBackup = l->color;
    if (kind && l) kind->init(transform(), *l);
    if (kind && kind->parentType == MessageBase::Camera)
        if (Camera* cam = Camera::main(engine())) {
            transform().setParent(&cam->transform(), true);
            // Multiplied onto the present scale, so a second initialize() would apply size twice;
            // the position below is set outright.
            transform().setLocalScale(transform().localScale() * kind->size);
            transform().setLocalPosition(kind->position);
        }
}

void LiveMessage::deactivate() {
    TextLabel* l = label();
    if (MessageBase* kind = MessageScriptable.get(); kind && l) kind->finish(transform(), *l);
}

PoolObject* LiveMessage::createClone() {
    MessageBase* kind = MessageScriptable.get();
    return kind ? make(engine(), *kind) : nullptr;
}

void LiveMessage::go() {
    startShowing();
}

void LiveMessage::go(const std::string& message) {
    if (TextLabel* l = label()) {
        l->text = message;
        l->color = ColorBackup;
    }
    startShowing();
}

void LiveMessage::go(const std::string& message, const Vec3& pos) {
    if (TextLabel* l = label()) {
        l->text = message;
        l->color = ColorBackup;
    }
    transform().setPosition(pos);
    startShowing();
}

void LiveMessage::go(const std::string& message, const Vec3& pos, const Color& color) {
    if (TextLabel* l = label()) {
        l->text = message;
        l->color = color;
    }
    transform().setPosition(pos);
    startShowing();
}

// Counts from the kind's place, not the present one, so repeated calls do not add up. A go() given
// a position moves the object again, so a line taken before it is lost.
void LiveMessage::takeLine(int line) {
    MessageBase* kind = MessageScriptable.get();
    if (!kind || kind->parentType != MessageBase::Camera || !transform().parent()) return;
    m_line = line;
    // A line of the label's text and a third of one between lines, in the message's own scale.
    const TextLabel* l = label();
    const float step = (l ? l->fontSize : 1.0f) * 1.35f * transform().localScale().y;
    transform().setLocalPosition(kind->position - Vec3(0, step * static_cast<float>(line), 0));
}

void LiveMessage::startShowing() {
    MessageBase* kind = MessageScriptable.get();
    // Without a kind the duration is 0, so Executor skips its loop and goes straight to returning
    // the object.
    Duration = kind ? kind->duration : 0;
    m_steps = 0;
    startRoutine("Executor");
}

Routine LiveMessage::Executor() {
    lastRun = Time::time();
    while (Duration > 0) {
        MessageBase* kind = MessageScriptable.get();
        TextLabel* l = label();
        // Both are looked up anew at each step; if either is gone after a wait, the showing ends
        // early.
        if (!kind || !l) break;
        const float now = Time::time();
        // The game time that really passed is taken off, not 1 / speed, so slow frames mean fewer
        // steps rather than a longer showing.
        Duration -= now - lastRun;
        lastRun = now;
        ++m_steps;
        // Passes the share of time left: 1 at the first step, 0.5 halfway, and possibly a little
        // below 0 at the last, as the loop tests Duration before the subtraction.
        kind->action(transform(), *l, Duration / kind->duration);
        // A kind authored without a speed steps once a frame rather than never again.
        if (kind->speed > 0)
            co_await waitSeconds(1.0f / kind->speed);
        else
            co_await nextFrame();
    }
    Duration = 0;
    if (MessageBase* kind = MessageScriptable.get())
        if (TextLabel* l = label()) kind->finish(transform(), *l);
    // Comes after finish, so the kind has reset the object before the pool can hand it out again.
    returnToPool();
}

void LiveMessage::returnToPool() {
    if (PoolManager* pm = poolManager.get()) pm->returnObject(myPoolName, this);
}

} // namespace booster
