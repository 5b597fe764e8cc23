#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include "game/screens/NameEvent.h"

#include <string>

namespace booster {

class PlayerMaster;

// The base of every button a list window creates (upgrade buttons, prop entries). The window
// subscribes to OnItemButtonClicked of each button it makes and unsubscribes before removing it.
class ListButton : public Component {
    BOOSTER_KIND(ListButton, Component)

    // ItemButtonClicked(selectedItemName)
    using ItemButtonClicked = NameEvent;

    ItemButtonClicked OnItemButtonClicked;

    virtual void setButtonClient(const std::string& ClientName, PlayerMaster* player) = 0;
    virtual void renderButton(const std::string& ClientName) = 0;
    virtual std::string getName() = 0;

    // Raises OnItemButtonClicked when it has subscribers.
    void itemClicked(const std::string& itemName);
};

} // namespace booster
