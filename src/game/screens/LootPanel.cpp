/*
 * Moves an amount from one float variable to another in visible steps. go() stores the two
 * variables and the panel's looks, then starts transferPickedUp, which does the moving; showLoot
 * only mirrors what is left of the source into the label. The variables and speedUp are read
 * afresh on each pass, so changing them affects a count already running. m_paid and m_steps add up
 * along the way, and isDone marks the end.
 */
#include "game/screens/LootPanel.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventBase.h"
#include "game/core/FloatVariable.h"
#include "game/core/StaticUtils.h"
#include "game/feedback/AnimatedImage.h"
#include "game/feedback/PlaySoundEvent.h"

#include <cmath>

namespace booster {

BOOSTER_DEFINE_KIND(LootPanel)
BOOSTER_ROUTINE(LootPanel, transferPickedUp)

void LootPanel::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "loot", loot);
    field(v, "lout", lout);
    field(v, "LootTitle", LootTitle);
    field(v, "LootText", LootText);
    field(v, "Title", Title);
    field(v, "destroy", destroy);
    field(v, "coinSound", coinSound);
    field(v, "MoneyShower", MoneyShower);
    field(v, "isDone", isDone);
    field(v, "speedUp", speedUp);
}

void LootPanel::go(FloatVariable* source, FloatVariable* target, const Color& TitleColor,
                   const std::string& lootTitle, bool destroyWhenDone, bool speedup) {
    speedUp = speedup;
    loot = source;
    lout = target;
    destroy = destroyWhenDone;
    if (Image* t = Title.get()) t->color = TitleColor;
    if (Text* t = LootTitle.get()) t->text = lootTitle;
    // The coin sound plays on the panel's own source, which its first coin would add: it is added
    // now, with the panel, so that the counting allocates nothing.
    const EventBase* sound = coinSound.get();
    if ((dynamic_cast<const PlaySoundEvent*>(sound) || dynamic_cast<const PlayAlternatingSound*>(sound)) &&
        !getComponent<AudioSource>())
        gameObject().addComponent<AudioSource>();
    startRoutine(transferPickedUp());
    showLoot();
}

void LootPanel::showLoot() {
    if (Text* t = LootText.get()) {
        char buf[48];
        const std::size_t n = StaticUtils::numberToShortSTR(loot ? loot->value() : 0.0f, buf, sizeof buf);
        t->text.assign(buf, n);
    }
}

Routine LootPanel::transferPickedUp() {
    if (!speedUp) co_await waitSeconds(1);
    if (AnimatedImage* shower = MoneyShower.get()) shower->PlayRotate();
    while (loot && lout && loot->value() > 0) {
        // A tenth of what is left, rounded up to a whole amount (at least 1).
        const float a = std::ceil(loot->value() / 10);
        // From 25 the steps are 3, 3, 2, 2, 2 and so on, leaving 22, 19, 17, 15, 13.
        lout->setValue(lout->value() + a);
        loot->setValue(loot->value() - a);
        m_paid += a;
        ++m_steps;
        if (EventBase* sound = coinSound.get()) sound->executeAction(Vec3(0, 0, 0), &gameObject(), 0);
        // The last step can overshoot: with 0.4 left it moves 1, so the source falls to -0.6 and
        // is put back to 0, while the target and m_paid keep the whole 1.
        if (loot->value() < 0) loot->setValue(0);
        showLoot();
        if (loot->value() == 0)
            if (AnimatedImage* shower = MoneyShower.get()) shower->Continious = false;
        co_await waitSeconds(0.1f);
        // Tested after the wait, so speedUp set in mid-count ends it within one step. The rest
        // goes over unrounded: 25.5 pays 3, then 22.5.
        if (speedUp && loot && lout) {
            const float rest = loot->value();
            lout->setValue(lout->value() + rest);
            loot->setValue(0);
            if (rest > 0) m_paid += rest, ++m_steps;
            showLoot();
            break;
        }
    }
    // Reached with an empty or missing source too, so isDone is set even when nothing was paid.
    isDone = true;
    if (destroy) engine().destroy(&gameObject());
}

} // namespace booster
