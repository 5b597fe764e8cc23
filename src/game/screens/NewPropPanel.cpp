/*
 * Hands the player one prize and then removes its own panel. awake looks up the prize and, if the
 * panel has a tween, holds the buttons off until update sees the tween complete. equip and
 * getAndGo share the m_taken latch, and both end in DestroyMe, which plays the closing tween
 * before the object goes. TipPanel is a separate small box that watches the rocket's body for the
 * launch.
 */
#include "game/screens/NewPropPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/Master.h"
#include "game/core/PropBase.h"
#include "game/core/SaveHooks.h"
#include "game/core/ZepBooster.h"
#include "game/feedback/TweenInOut.h"

namespace booster {

BOOSTER_DEFINE_KIND(NewPropPanel)
BOOSTER_METHOD(NewPropPanel, equip)
BOOSTER_METHOD(NewPropPanel, getAndGo)
BOOSTER_ROUTINE(NewPropPanel, DestroyMe)
BOOSTER_DEFINE_KIND(TipPanel)
BOOSTER_METHOD(TipPanel, Destroy)

void NewPropPanel::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "GM", GM);
    field(v, "player", player);
    field(v, "pr", pr);
    field(v, "propImage", propImage);
}

void NewPropPanel::awake() {
    Master* master = findMaster(engine());
    GM = master ? master->gameMaster.get() : nullptr;
    auto* p = GM ? dynamic_cast<ZepBooster*>(GM->player.get()) : nullptr;
    if (!p) {
        Log::error(
            "NewPropPanel: no Master whose game manager's player is a ZepBooster; the panel stays empty");
        return;
    }
    player = p;
    if (getComponent<TweenInOut>()) {
        // Kept for the end of the tween, so that switching them back on allocates nothing then.
        std::vector<Button*> buttons;
        gameObject().getComponentsInChildren<Button>(buttons, true);
        m_buttons.assign(buttons.begin(), buttons.end());
        for (Button* b : buttons)
            b->interactable = false;
    } else {
        // Without a tween there is nothing to wait for, so the buttons are never held off.
        m_ready = true;
    }
    pr = p->getNextPrize();
    if (Image* img = propImage.get()) img->sprite = pr ? pr->visual.as<Sprite>() : nullptr;
}

void NewPropPanel::update() {
    if (m_ready) return;
    const TweenInOut* tween = getComponent<TweenInOut>();
    // Only a tween still running in keeps the buttons off; if it has gone from the object, they
    // are released.
    if (tween && !tween->inComplete) return;
    m_ready = true;
    for (const Ref<Button>& b : m_buttons)
        if (Button* button = b.get()) button->interactable = true;
}

void NewPropPanel::equip() {
    // The latch is set before the prize is taken, so a second press, or the other button during
    // the closing tween, gives nothing more.
    if (m_taken || !player) return;
    m_taken = true;
    player->getPrize();
    // pr was looked up in awake, so what is put on is the prize the panel showed, whatever
    // getPrize changes.
    if (PropBase* prop = pr.get()) player->SetSelectedProp(prop, prop->kind());
    startRoutine(DestroyMe());
}

void NewPropPanel::getAndGo() {
    if (m_taken || !player) return;
    m_taken = true;
    player->getPrize();
    // The prize is the player's from this press on, in the save too (equip saves with the selection).
    SaveHooks::savePlayer(*player);
    startRoutine(DestroyMe());
}

Routine NewPropPanel::DestroyMe() {
    Ref<TweenInOut> tween(getComponent<TweenInOut>());
    if (tween) {
        tween->TweenOut();
        // The reference is tested again after each wait, as the tween may have gone in the
        // meantime; the loop then ends instead of reading it.
        while (tween && !tween->outComplete)
            co_await waitSeconds(0.1f);
    }
    engine().destroy(&gameObject());
}

void TipPanel::update() {
    // The search is repeated each frame until a rocket with a body turns up, and again if that
    // body goes away.
    if (!m_rocket) {
        Master* master = findMaster(engine());
        GameManagerMaster* gm = master ? master->gameMaster.get() : nullptr;
        PlayerMaster* p = gm ? gm->player.get() : nullptr;
        GameObject* rocket = p ? p->getMainObject() : nullptr;
        m_rocket = rocket ? rocket->getComponent<Rigidbody>() : nullptr;
    }
    // Gravity goes on with the launch and stays on for the run.
    if (const Rigidbody* rb = m_rocket.get(); rb && rb->useGravity) Destroy();
}

void TipPanel::Destroy() {
    engine().destroy(&gameObject());
}

} // namespace booster
