#include "game/world/FinishLineTrigger.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(FinishLineTrigger)

void FinishLineTrigger::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "CelebratePrefab", CelebratePrefab);
    kindField(v, "win", win, "Sound");
}

void FinishLineTrigger::fire() {
    Engine::get().destroy(&gameObject());
}

} // namespace booster
