/*
 * start asks the engine to destroy the whole object, whether or not a source was set.
 */
#include "game/audio/SoundDummy.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(SoundDummy)

void SoundDummy::start() {
    (void)destroyTime;
    engine().destroy(&gameObject());
}

} // namespace booster
