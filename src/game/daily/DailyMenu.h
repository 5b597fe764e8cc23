#pragma once
// The daily flight in the menu: DailyMenu sits on the menu's canvas behind the DAILY and BOARD
// buttons; DailyBoardPanel is the board window it opens (after every daily run by itself): the
// day's top 10, the player's rank and best, the distance to the next place, and the buttons FLY
// (the day's flight again), RACE THE BEST (with the day's best run as the ghost) and CLOSE.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <string>

namespace booster {

class DailyBoardPanel;

class DailyMenu : public Component {
    BOOSTER_KIND(DailyMenu, Component)

    Ref<GameObject> boardPanel; // template of the board window

    void visitFields(FieldVisitor& v) override;
    void start() override;

    void fly();       // DAILY: the day's flight
    void openBoard(); // BOARD
    DailyBoardPanel* openPanel() const;

  private:
    Ref<DailyBoardPanel> m_panel;
};

class DailyBoardPanel : public Component {
    BOOSTER_KIND(DailyBoardPanel, Component)

    Ref<Text> day;       // the date and the number of players
    Ref<Text> names;     // ten lines: "1. NAME"
    Ref<Text> distances; // ten lines, beside the names
    Ref<Text> you;       // the player's rank and best
    Ref<Text> next;      // the distance to the next place
    Ref<Text> status;    // loading, offline, a run waiting or refused
    Ref<Button> raceButton;

    void visitFields(FieldVisitor& v) override;
    void start() override;
    void update() override;

    void fly();
    void race();
    void close();

  private:
    void redraw();
    int m_shownVersion = -1;
    std::string m_shownStatus;
};

} // namespace booster
