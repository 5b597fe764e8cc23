/*
 * Starts and stops the Flicker on its object from two conditions polled every frame, the rocket at
 * rest and the tank's load. update() touches the Flicker only when the combined answer changes, so
 * a running blink is not restarted each frame.
 */
#include "game/screens/RestPrompt.h"

#include "engine/core/KindDefine.h"
#include "game/core/FloatVariable.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/Master.h"
#include "game/core/ZepBooster.h"
#include "game/feedback/Flicker.h"
#include "game/flight/FlightControls.h"

namespace booster {

BOOSTER_DEFINE_KIND(RestPrompt)

void RestPrompt::start() {
    m_flicker = getComponent<Flicker>();
    if (Flicker* f = m_flicker.get()) f->stop(false);
}

bool RestPrompt::find() {
    // Both references are looked up again until they are found together, so the player may appear
    // after this component starts.
    if (m_controls && m_tank) return true;
    Master* master = findMaster(engine());
    GameManagerMaster* gm = master ? master->gameMaster.get() : nullptr;
    auto* player = gm ? dynamic_cast<ZepBooster*>(gm->player.get()) : nullptr;
    GameObject* rocket = player ? player->getMainObject() : nullptr;
    m_controls = rocket ? rocket->getComponent<FlightControls>() : nullptr;
    m_tank = player ? player->CurrentTankLoad.get() : nullptr;
    return m_controls && m_tank;
}

void RestPrompt::update() {
    Flicker* flicker = m_flicker.get();
    if (!flicker || !find()) return;
    // A load below one, such as 0.5, does not count as a boost.
    const bool show = m_controls->atRest() && m_tank->value() >= 1;
    if (show == m_showing) return;
    m_showing = show;
    if (show)
        flicker->Startflicker();
    else
        flicker->stop(false);
}

} // namespace booster
