/*
 * Holds the kind definitions for the header's three BOOSTER_KIND classes.
 */
#include "WorldTestKit.h"

namespace booster::worldtest {
BOOSTER_DEFINE_KIND(WorldTestBooster)
BOOSTER_DEFINE_KIND(WorldRecordingEvent)
BOOSTER_DEFINE_KIND(WorldRecordingCamera)
} // namespace booster::worldtest
