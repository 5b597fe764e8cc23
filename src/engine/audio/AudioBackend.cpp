/*
 * Numbers clips from a plain process-wide counter that starts at 1.
 */
#include "engine/audio/AudioBackend.h"

namespace booster {

namespace {
std::uint32_t g_nextPcmId = 1;
}

std::uint32_t PcmData::nextId() {
    return g_nextPcmId++;
}

} // namespace booster
