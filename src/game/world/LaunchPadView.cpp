#include "game/world/LaunchPadView.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "game/core/PlayerLookup.h"
#include "game/core/PlayerMaster.h"
#include "game/core/PropBase.h"

namespace booster {

BOOSTER_DEFINE_KIND(LaunchPadView)

void LaunchPadView::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "fallback", fallback);
}

void LaunchPadView::start() {
    rebuild();
}

void LaunchPadView::rebuild() {
    // The old pad is hidden at once and goes at the end of the frame; the new one takes its place.
    if (GameObject* old = m_pad.get(); old && !old->destroyed()) {
        old->setActive(false);
        engine().destroy(old);
    }
    m_pad.reset();
    const PlayerMaster* player = findScenePlayer(engine());
    const PropBase* theme = player ? player->getSelectedPropOfType(LaunchpadTheme::staticKind()) : nullptr;
    GameObject* prefab = theme && theme->prefab ? theme->prefab.get() : fallback.get();
    if (prefab) m_pad = engine().instantiate(*prefab, &transform());
}

} // namespace booster
