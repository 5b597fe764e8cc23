/*
 * Resolves the listed GL functions by name into a local table and publishes it only when complete.
 */
#include "platform/gl/GlApi.h"

namespace booster::gl {

Api api;

bool loadApi(ProcLoader load, const char** missing) {
    Api loaded;
    bool ok = true;
#define BOOSTER_GL_LOAD(type, name)                                                                          \
    loaded.name = reinterpret_cast<type>(load("gl" #name));                                                  \
    if (!loaded.name && ok) {                                                                                \
        ok = false;                                                                                          \
        if (missing) *missing = "gl" #name;                                                                  \
    }
    // Lookups go on after a failure, but `ok` lets only the first missing name be reported; a
    // failed load leaves `api` as it was.
    BOOSTER_GL_FUNCTIONS(BOOSTER_GL_LOAD)
#undef BOOSTER_GL_LOAD
    if (ok) api = loaded;
    return ok;
}

} // namespace booster::gl
