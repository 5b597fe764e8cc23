/*
 * Passes a clicked entry's name on to whoever subscribed to the button's event.
 */
#include "game/screens/ListButton.h"

#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(ListButton)

void ListButton::itemClicked(const std::string& itemName) {
    if (!OnItemButtonClicked.empty()) OnItemButtonClicked.raise(itemName);
}

} // namespace booster
