/*
 * Constructs the SDL backend and opens it; a failed open destroys the object and leaves only
 * `error` to the caller.
 */
#include "platform/PlatformFactory.h"

#include "platform/sdl/SdlPlatform.h"

namespace booster {

std::unique_ptr<Platform> createSdlPlatform(Engine& engine, const PlatformOptions& options,
                                            std::string& error) {
    auto p = std::make_unique<SdlPlatform>(engine, options);
    if (!p->open(error)) return nullptr;
    return p;
}

} // namespace booster
