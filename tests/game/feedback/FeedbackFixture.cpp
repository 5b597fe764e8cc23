/*
 * Defines the kinds of the two test classes from the header.
 */
#include "game/feedback/FeedbackFixture.h"

#include "engine/core/KindDefine.h"

namespace booster::test {
BOOSTER_DEFINE_KIND(TestLevelManager)
BOOSTER_DEFINE_KIND(TestPlayer)
} // namespace booster::test
