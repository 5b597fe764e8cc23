#include "game/core/StaticUtils.h"

#include "engine/core/Kind.h"
#include "engine/core/Object.h"

namespace booster::StaticUtils {

// Our kinds have no generic definitions, so each class is its own definition.
bool IsSubclassOfRawGeneric(const Kind* generic, const Kind* toCheck) {
    const Kind* root = &Object::staticKind();
    for (; toCheck && toCheck != root; toCheck = toCheck->base)
        if (toCheck == generic) return true;
    return false;
}

} // namespace booster::StaticUtils
