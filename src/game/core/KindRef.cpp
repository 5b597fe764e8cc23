/*
 * Looks up a kind by name for the KindRef templates.
 */
#include "game/core/KindRef.h"

namespace booster::detail {

const Kind* kindNamed(const char* kindName) {
    return KindRegistry::find(kindName);
}

} // namespace booster::detail
