#pragma once
// The player bot (--bot MODEL[:key=value,...]): a simulated player that plays the game as a person
// does, through its screens and its input path, in the same process: in the menu it buys upgrades
// by tapping the upgrade list and starts a run; in the game scene it dismisses the tip, launches,
// flies with one of the flight models (BotPilots.h), takes the prize, taps the collect panel once
// and continues. It sees what the screen shows (the run's state as the last frame left it) and acts
// through presses, releases and taps on UI objects, as --script does.
//
// Play time is real time as a person lives it: every frame's real seconds (headless: 1/60 s,
// slowed frames too), plus what a person spends beyond the bot's quick taps: `menu` seconds for
// every visit of the menu, `purchase` seconds for every upgrade bought and `prize` seconds for every
// prize panel taken (6, 1.5 and 1.5 by default).
//
// With --bot-log FILE it writes one JSON line per run (see the README's balance section).
#include "app/BotPilots.h"
#include "engine/core/Object.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace booster {
class Engine;
class IngameUIManager;
class MainMenu;
class Upgradableproperty;
} // namespace booster

namespace booster::app {

struct BotSetup {
    std::string text; // as given on the command line
    std::string model;
    std::map<std::string, double> pilot; // the model's parameters, defaults filled in
    std::string buy = "cheapest";        // cheapest, power-tank or none
    double minutes = 0;                  // stop in the menu (after its purchases) once this much is played
    int runs = 0;                        // stop in the menu after this many runs (0: no limit)
    std::map<std::string, int> levels;   // attribute -> level it starts at (raised for free)
    double menuSeconds = 6, purchaseSeconds = 1.5, prizeSeconds = 1.5;
    double maxRunSeconds = 900; // a run longer than this (real time) is given up through the pause panel
    bool skip = true;           // tap the collect panel once while it counts
};

// Parses "MODEL[:key=value,...]". Models: aimed, rhythm, falling, mash, passive. Keys: the model's
// parameters (pilotParameters), buy, minutes, runs, level (every attribute), power, tank, pad, air,
// menu, purchase, prize, maxrun, skip (0 or 1). False with a message on anything else.
bool parseBotSetup(const std::string& text, BotSetup& out, std::string& error);

class BotPlayer {
  public:
    BotPlayer(Engine& engine, BotSetup setup);
    ~BotPlayer();
    // Opens the per-run log (one JSON line per run); false with a message when it cannot.
    bool openLog(const std::string& path, std::string& error);
    // Raises the attributes to the setup's levels, free of charge; call once the assets are enabled.
    void applyLevels();
    // Decides for the coming frame of `realDt` seconds and queues its input. Call before every frame.
    void beforeFrame(double realDt);
    // The session is over (its minutes or runs are played); the engine has been asked to quit.
    bool done() const { return m_done; }
    // Writes the run in progress, if any, as cut short (call when the game stops).
    void finish();

    double playSeconds() const { return m_clock + m_humanSeconds; }
    int runsLogged() const { return m_runsLogged; }

  private:
    enum class Where { Nowhere, Menu, Game };
    enum class Phase { Idle, Buying, Starting, PreLaunch, Launching, Flying, Settling, Leaving, Abandoning };
    struct Run {
        bool active = false;
        int index = 0;
        double startSeconds = 0, launchSeconds = -1, endSeconds = -1; // play time
        double moneyBefore = 0;
        nlohmann::json levels;
        std::string prize;
        bool abandoned = false;
        nlohmann::json purchases = nlohmann::json::array();
        nlohmann::json report; // flight, run and settlement sections as the run left them
    };

    void menuFrame(double now);
    void gameFrame(double now);
    void buyFrame(double now);
    void flyFrame(double now);
    void settleFrame(double now);
    // Asks for a tap on the UI object `selector` finds, after the reaction delay; true once done.
    bool tap(const std::string& selector, double now, double timeout = 10);
    void resetTap();
    bool feedTap(); // queues the release of a tap pressed last frame; true if it did
    void feedHand(double now);
    bool findAimPoint();
    void writeRun();
    void quit();
    Upgradableproperty* nextPurchase() const;
    double money() const;

    Engine& m_engine;
    BotSetup m_setup;
    std::unique_ptr<Pilot> m_pilot;
    Hand m_hand;
    std::ofstream m_log;
    bool m_logging = false;

    double m_clock = 0; // real seconds played (frames)
    double m_humanSeconds = 0;
    bool m_done = false;
    int m_runsLogged = 0;
    int m_runsStarted = 0;
    Where m_where = Where::Nowhere;
    int m_sceneLoads = -1;
    Ref<MainMenu> m_menu;
    Ref<IngameUIManager> m_hud;
    Phase m_phase = Phase::Idle;
    double m_phaseSince = 0;
    Run m_run;

    // The UI tap in progress.
    std::string m_tapSelector;
    double m_tapNotBefore = 0, m_tapGiveUp = 0, m_tapDoneAt = 0;
    bool m_tapDone = false, m_tapFailed = false;
    bool m_tapRelease = false;
    Vec2 m_tapAt{0, 0};

    // Buying.
    Upgradableproperty* m_buying = nullptr;
    int m_buyingStep = 0;
    float m_buyingPrice = 0;
    bool m_listOpened = false;
    double m_listOpenedAt = 0;

    // Flying.
    Vec2 m_aim{0, 0}; // screen pixels of the finger's presses
    double m_launchAt = -1;
    double m_restSince = -1;
    std::deque<std::pair<double, float>> m_noses; // (real time, nose) of the last frames
    double m_restTapAt = -1;                      // a tap at rest under way: when it was pressed
    int m_abandonStep = 0;
    bool m_tipDismissed = false;
    bool m_skipTapped = false;
    double m_collectSeen = -1; // when the collect panel opened
    bool m_prizeTapping = false;
};

} // namespace booster::app
