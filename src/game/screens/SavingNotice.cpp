/*
 * Shows a banner with the reason while the game is not saving, and hides it otherwise. update()
 * compares SaveManager's status serial with the last one seen and calls refresh() only on a
 * change.
 */
#include "game/screens/SavingNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/KindDefine.h"
#include "engine/ui/Graphic.h"
#include "game/core/SaveManager.h"

namespace booster {

BOOSTER_DEFINE_KIND(SavingNotice)

void SavingNotice::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "reason", reason);
}

void SavingNotice::start() {
    refresh();
}

void SavingNotice::update() {
    if (SaveManager::savingStatusSerial() != m_serial) refresh();
}

void SavingNotice::refresh() {
    // Taken before the reason is read, so a later change still differs from it and triggers
    // another refresh.
    m_serial = SaveManager::savingStatusSerial();
    const std::string why = SaveManager::notSavingReason();
    const bool show = !why.empty();
    if (show) {
        // The log's one line, broken where its clauses meet so that it fits the banner.
        std::string shown = why;
        // "a; b; c" becomes three lines.
        for (std::size_t at = shown.find("; "); at != std::string::npos; at = shown.find("; ", at))
            shown.replace(at, 2, "\n");
        Text* t = reason.get();
        if (!t)
            for (const auto& c : gameObject().children())
                if (c->name() == "Reason") t = c->getComponent<Text>();
        if (t) t->text = shown;
    }
    if (show == m_shown) return;
    m_shown = show;
    // The object itself stays active and only its graphics and children are switched, so update()
    // can go on watching the serial.
    for (const auto& c : gameObject().components())
        if (auto* g = dynamic_cast<Graphic*>(c.get())) g->setEnabled(show);
    for (const auto& c : gameObject().children())
        c->setActive(show);
}

} // namespace booster
