/*
 * Plays a whole session one frame at a time. beforeFrame advances the bot's clock, ends a tap left
 * pressed by the last frame, and hands the frame to menuFrame or gameFrame by the screen object
 * found in the loaded scene. In the menu the phases run Buying, Starting, Idle; in the game
 * PreLaunch, Launching, Flying, Settling, Leaving, with Abandoning as the way out of a run that is
 * given up. Taps on UI objects go through tap(), a pilot's boosts through m_hand and feedHand(). A
 * run's record opens in the game scene and is logged in the next menu visit, after its purchases.
 */
#include "app/Bot.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TapTarget.h"
#include "game/core/FloatVariable.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/Master.h"
#include "game/core/PropBase.h"
#include "game/core/Upgradableproperty.h"
#include "game/core/ZepBooster.h"
#include "game/flight/FlightControls.h"
#include "game/flight/PitchTrim.h"
#include "game/screens/IngameUIManager.h"
#include "game/screens/MainMenu.h"
#include "game/screens/NewPropPanel.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace booster::app {

namespace {

constexpr double kLaunchHold = 0.1;  // seconds the launch tap is held
constexpr double kRestTap = 1.0;     // seconds at rest with fuel before a player taps again
constexpr double kPassiveGiveUp = 2; // seconds at rest before the passive player gives up
constexpr double kPurchaseWait = 2;  // seconds for a bought upgrade to show
constexpr double kSceneTimeout = 60; // seconds a screen may take before the bot gives up on it
constexpr double kStuck = 30;        // seconds after START or CONTINUE for the scene to change
// Speed below which a person sees the rocket at rest: lying on the ground it still rocks and hops
// at up to about 2 units/s.
constexpr float kRest = 2.5f;
constexpr double kTapReaction = 0.2; // seconds from a button's showing to a person's tap on it
constexpr double kNoseWindow = 0.1;  // seconds over which the nose's turn is seen
constexpr double kSkipAfter = 1.5;   // seconds the collect panel counts before the player taps it

// Accepts the text only when strtod uses it up: "5x" leaves the end pointer on 'x' and fails.
// Overflow such as "1e999" shows in errno, which strtod does not clear itself, so it is zeroed
// first; "inf" and "nan" fall to isfinite. On failure `out` keeps its value.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (errno || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Short names of the four attributes, as the setup's keys give them.
const std::map<std::string, std::string>& attributeKeys() {
    // The right-hand names must equal Upgradableproperty::name(), since applyLevels looks levels
    // up by that name; a level stored under another name would be passed over without a message.
    static const std::map<std::string, std::string> k = {{"power", "BoosterPower"},
                                                         {"tank", "BoosterTank"},
                                                         {"pad", "BoosterLaunchPad"},
                                                         {"air", "BoosterAirSupport"}};
    return k;
}

// The upgrade list's entry of an attribute: the list names its entries after their items.
std::string upgradeButton(const Upgradableproperty& a) {
    return "UpgradeList(Clone)/Window/View/Content/" + a.name();
}

// Prefers the player the game manager holds and falls back to the first ZepBooster among the
// assets. It can return null, so callers check it.
ZepBooster* thePlayer(Engine& e) {
    if (Master* m = findMaster())
        if (GameManagerMaster* gm = m->gameMaster.get())
            if (auto* p = dynamic_cast<ZepBooster*>(gm->player.get())) return p;
    std::vector<ZepBooster*> all;
    e.assets().findAll(all);
    return all.empty() ? nullptr : all.front();
}

} // namespace

// `out` is reset first and filled as the keys are read, so after a false return it may hold part
// of the setup. Keys apply from left to right: "level=5,power=9" gives power 9 and the others 5,
// while "power=9,level=5" gives 5 to all four.
bool parseBotSetup(const std::string& text, BotSetup& out, std::string& error) {
    out = BotSetup{};
    out.text = text;
    const std::size_t colon = text.find(':');
    out.model = text.substr(0, colon);
    // Fills out.pilot with the model's defaults before any key is read; the loop below recognises
    // a pilot parameter by its being in that map.
    if (!pilotParameters(out.model, out.pilot)) {
        error = "--bot: unknown model '" + out.model + "' (aimed, rhythm, falling, mash, passive)";
        return false;
    }
    if (colon == std::string::npos) return true;
    std::string rest = text.substr(colon + 1);
    std::size_t at = 0;
    // The `<=` goes with the end mark size + 1. For "a=1,b=2" (7 characters) `at` goes 0, 4, 8 and
    // the loop ends. A trailing comma gives one empty item, which is skipped, and so does a bare
    // "aimed:".
    while (at <= rest.size()) {
        const std::size_t comma = rest.find(',', at);
        const std::string item = rest.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        at = comma == std::string::npos ? rest.size() + 1 : comma + 1;
        if (item.empty()) continue;
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos) {
            error = "--bot: '" + item + "' needs a value (key=value)";
            return false;
        }
        const std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        // Handled before the number check because its value is a word.
        if (key == "buy") {
            if (value != "cheapest" && value != "power-tank" && value != "none") {
                error = "--bot: buy is cheapest, power-tank or none, got '" + value + "'";
                return false;
            }
            out.buy = value;
            continue;
        }
        double v = 0;
        if (!parseNumber(value, v)) {
            error = "--bot: " + key + " needs a number, got '" + value + "'";
            return false;
        }
        // The range is checked while the value is still a double, so the cast to int cannot
        // overflow. 2.5 is refused rather than rounded.
        auto whole = [&](int& target, int lo, int hi) {
            if (v != std::floor(v) || v < lo || v > hi) {
                error = "--bot: " + key + " needs a whole number from " + std::to_string(lo) + " to " +
                        std::to_string(hi) + ", got '" + value + "'";
                return false;
            }
            target = static_cast<int>(v);
            return true;
        };
        auto seconds = [&](double& target) {
            if (v < 0) {
                error = "--bot: " + key + " cannot be negative";
                return false;
            }
            target = v;
            return true;
        };
        // The model's own parameters come first, so which keys are valid depends on the model:
        // "reaction" is known to aimed and falling but is an unknown key for rhythm.
        if (auto it = out.pilot.find(key); it != out.pilot.end()) {
            if (v < 0) return error = "--bot: " + key + " cannot be negative", false;
            it->second = v;
        } else if (key == "minutes") {
            if (!seconds(out.minutes)) return false;
        } else if (key == "runs") {
            if (!whole(out.runs, 0, 1000000)) return false;
        } else if (key == "level") {
            int lv = 0;
            if (!whole(lv, 1, 10000)) return false;
            for (const auto& [k, name] : attributeKeys())
                out.levels[name] = lv;
        } else if (auto a = attributeKeys().find(key); a != attributeKeys().end()) {
            int lv = 0;
            if (!whole(lv, 1, 10000)) return false;
            out.levels[a->second] = lv;
        } else if (key == "menu") {
            if (!seconds(out.menuSeconds)) return false;
        } else if (key == "purchase") {
            if (!seconds(out.purchaseSeconds)) return false;
        } else if (key == "prize") {
            if (!seconds(out.prizeSeconds)) return false;
        } else if (key == "maxrun") {
            if (!seconds(out.maxRunSeconds)) return false;
        } else if (key == "skip") {
            int s = 0;
            if (!whole(s, 0, 1)) return false;
            out.skip = s == 1;
        } else {
            std::string keys;
            for (const auto& [k, d] : out.pilot)
                keys += k + ", ";
            error = "--bot: unknown key '" + key + "' for " + out.model + " (" + keys +
                    "buy, minutes, runs, level, power, tank, pad, air, menu, purchase, prize, maxrun, skip)";
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------------------------------- session

BotPlayer::BotPlayer(Engine& engine, BotSetup setup)
    : m_engine(engine), m_setup(std::move(setup)), m_pilot(makePilot(m_setup.model, m_setup.pilot)),
      m_hand(m_pilot ? m_pilot->reaction() : 0) {}

BotPlayer::~BotPlayer() = default;

// An existing file at `path` is emptied. Until this succeeds m_logging stays false, and writeRun
// then counts runs without writing them.
bool BotPlayer::openLog(const std::string& path, std::string& error) {
    m_log.open(path, std::ios::out | std::ios::trunc);
    if (!m_log) {
        error = "--bot-log: cannot write " + path;
        return false;
    }
    m_logging = true;
    return true;
}

// Works towards each target one upgrade at a time and never lowers a level: an attribute already
// at or above its target is left as it is, and so is one the setup does not name.
void BotPlayer::applyLevels() {
    ZepBooster* p = thePlayer(m_engine);
    if (!p) return;
    for (Upgradableproperty* a : p->getUpgradables()) {
        auto it = m_setup.levels.find(a->name());
        if (it == m_setup.levels.end()) continue;
        while (a->UpgradeStep < it->second)
            a->upgrade(true);
    }
}

double BotPlayer::money() const {
    ZepBooster* p = thePlayer(m_engine);
    return p && p->ToTalPoints ? p->ToTalPoints->value() : 0.0;
}

// Picks the cheapest upgrade that is available, among power and tank alone for "power-tank". The
// strict comparison keeps the earlier attribute when two cost the same. Null tells buyFrame that
// buying is over.
Upgradableproperty* BotPlayer::nextPurchase() const {
    if (m_setup.buy == "none") return nullptr;
    ZepBooster* p = thePlayer(m_engine);
    if (!p) return nullptr;
    Upgradableproperty* best = nullptr;
    for (Upgradableproperty* a : p->getUpgradables()) {
        if (m_setup.buy == "power-tank" && a->name() != "BoosterPower" && a->name() != "BoosterTank")
            continue;
        if (!a->isUpgradeAvailable()) continue;
        if (!best || a->calculateNextUpgradeCost() < best->calculateNextUpgradeCost()) best = a;
    }
    return best;
}

// m_done makes later beforeFrame calls return before they queue any input, so nothing more is
// played while the engine shuts down.
void BotPlayer::quit() {
    m_done = true;
    m_engine.quit();
}

// Needed between two taps on the same selector: without it tap() would report the old result at
// once. m_tapRelease is left alone on purpose of order: the finger may still be down, and feedTap
// must lift it in the next frame.
void BotPlayer::resetTap() {
    m_tapSelector.clear();
    m_tapDone = m_tapFailed = false;
}

// Meant to be called frame after frame with the same selector until it returns true or m_tapFailed
// is set. A new selector starts the clock: first asked at 10.0 with a timeout of 5, the press
// comes at 10.2 at the earliest and the failure is set after 15.0. A failed tap is still tried if
// the caller goes on asking.
bool BotPlayer::tap(const std::string& selector, double now, double timeout) {
    if (m_tapSelector != selector) {
        m_tapSelector = selector;
        m_tapDone = m_tapFailed = false;
        m_tapNotBefore = now + kTapReaction;
        m_tapGiveUp = now + timeout;
    }
    if (m_tapDone) return true;
    if (m_tapRelease || now < m_tapNotBefore) return false;
    const InputScript::TapTarget t = findTapTarget(selector);
    // Only the press is queued here. The release follows from feedTap in the next frame, at the
    // same point, so the two fall in different frames.
    if (t.ready) {
        m_engine.input().queue({InputEvent::Type::Press, t.centre, 0});
        m_tapRelease = true;
        m_tapAt = t.centre;
        m_tapDone = true;
        m_tapDoneAt = now;
        return true;
    }
    if (now > m_tapGiveUp && !m_tapFailed) {
        m_tapFailed = true;
        Log::warning("bot: nothing to tap for \"" + selector + "\"");
    }
    return false;
}

// A true result makes beforeFrame end there, so the frame that lifts the finger decides nothing
// else.
bool BotPlayer::feedTap() {
    if (!m_tapRelease) return false;
    m_engine.input().queue({InputEvent::Type::Release, m_tapAt, 0});
    m_tapRelease = false;
    return true;
}

// take() gives 1 for a press and -1 for a release once the reaction time has passed, else 0. Both
// go to m_aim, which findAimPoint set before the launch.
void BotPlayer::feedHand(double now) {
    const int move = m_hand.take(now);
    if (move > 0) m_engine.input().queue({InputEvent::Type::Press, m_aim, 0});
    if (move < 0) m_engine.input().queue({InputEvent::Type::Release, m_aim, 0});
}

// Looks for a point where a press reaches no UI object, so that it acts on the flight and not on a
// button. The candidates are fractions of the screen, tried in order: on 1280 x 720 the first is
// (640, 324). When all are covered m_aim is unchanged and the caller tries again next frame.
bool BotPlayer::findAimPoint() {
    const float w = static_cast<float>(m_engine.screenWidth()),
                h = static_cast<float>(m_engine.screenHeight());
    static const Vec2 candidates[] = {
        {0.5f, 0.45f}, {0.5f, 0.6f}, {0.3f, 0.55f}, {0.7f, 0.55f}, {0.5f, 0.3f}};
    EventSystem* es = EventSystem::current();
    std::vector<RaycastResult> hits;
    for (const Vec2& c : candidates) {
        const Vec2 p(c.x * w, c.y * h);
        if (es) es->raycastAll(p, hits);
        if (!es || hits.empty()) {
            m_aim = p;
            return true;
        }
    }
    return false;
}

void BotPlayer::beforeFrame(double realDt) {
    // Decisions use the time at the start of the frame; its own length is added for the next one.
    // The clock runs on even when no known screen is up.
    const double now = m_clock;
    m_clock += realDt;
    if (m_done) return;
    if (feedTap()) return;
    // Which screen this is, looked up once a scene.
    if (m_sceneLoads != m_engine.sceneLoadCount()) {
        // m_sceneLoads starts at -1, so the first frame does this lookup too.
        m_sceneLoads = m_engine.sceneLoadCount();
        m_menu = m_engine.findObjectOfType<MainMenu>();
        m_hud = m_engine.findObjectOfType<IngameUIManager>();
    }
    if (m_menu)
        menuFrame(now);
    else if (m_hud)
        gameFrame(now);
}

// ------------------------------------------------------------------------------- menu

void BotPlayer::menuFrame(double now) {
    // True in the first frame of a menu visit, so the visit's human seconds are added once and
    // buying starts afresh.
    if (m_where != Where::Menu) {
        m_where = Where::Menu;
        m_humanSeconds += m_setup.menuSeconds;
        if (m_run.active) {
            // The run's figures as its scene left them.
            const nlohmann::json r = ReportSections::of(m_engine).collect();
            // A section that is absent here stays absent in the record, and writeRun logs its
            // figures as null.
            for (const char* s : {"flight", "run", "settlement"})
                if (r.contains(s)) m_run.report[s] = r[s];
        }
        m_phase = Phase::Buying;
        m_buying = nullptr;
        m_listOpened = false;
        resetTap();
    }
    // A plain `if` follows, not an `else`: when buyFrame ends the buying, the Starting step runs
    // in this same frame.
    if (m_phase == Phase::Buying) buyFrame(now);
    if (m_phase == Phase::Starting) {
        // The session ends in the menu, after the purchases of its last visit.
        const bool timeUp = m_setup.minutes > 0 && playSeconds() >= m_setup.minutes * 60;
        // With runs=3 the bot quits in the menu visit after its third run, when m_runsStarted is
        // 3. A limit of 0 is no limit.
        const bool runsUp = m_setup.runs > 0 && m_runsStarted >= m_setup.runs;
        // Comes before the check for the end, so the last run is logged too. It is called in each
        // frame of this phase, but after the first call the record is no longer active and it
        // returns at once.
        writeRun();
        if (timeUp || runsUp) {
            quit();
            return;
        }
        if (tap("click:MainMenu.startGame", now, kSceneTimeout)) {
            m_phase = Phase::Idle;
            m_phaseSince = now;
            resetTap();
        } else if (m_tapFailed) {
            quit();
        }
    } else if (m_phase == Phase::Idle && now - m_phaseSince > kStuck) {
        // The tap on START did not start a run (something covered it): the bot cannot go on.
        Log::warning("bot: START did not start a run; the bot stops");
        quit();
    }
}

// Takes one small step a frame. While m_buying is set it follows that purchase to its end;
// otherwise it chooses the next one, opens the list if need be and starts the tap.
void BotPlayer::buyFrame(double now) {
    // Ends buying for this visit, whether nothing is left to buy or a tap failed. Either way the
    // bot goes on to START instead of quitting.
    auto stop = [&] {
        m_phase = Phase::Starting;
        m_buying = nullptr;
        resetTap();
    };
    if (m_buying) {
        const std::string button = upgradeButton(*m_buying);
        // The proof of a purchase is the level rising above the one noted before the tap, not the
        // tap itself. The price was noted then too, because calculateNextUpgradeCost() now speaks
        // of the next level. Purchases made before the first run cost play time but belong to no
        // record.
        if (m_buying->UpgradeStep > m_buyingStep) {
            m_humanSeconds += m_setup.purchaseSeconds;
            if (m_run.active)
                m_run.purchases.push_back({{"attribute", m_buying->name()},
                                           {"level", m_buying->UpgradeStep},
                                           {"price", m_buyingPrice}});
            m_buying = nullptr;
            resetTap();
        } else if (!m_tapDone) {
            if (!tap(button, now, 3) && m_tapFailed) stop();
        } else if (now - m_tapDoneAt > kPurchaseWait) {
            // Without this limit a tap that changes nothing would hold the bot in the menu. Tapped
            // at 20.0, the upgrade must show by 22.0.
            Log::warning("bot: the upgrade of " + m_buying->name() + " did not happen; buying stops");
            stop();
        }
        return;
    }
    Upgradableproperty* next = nextPurchase();
    if (!next) return stop();
    const std::string button = upgradeButton(*next);
    // A button that can be tapped is the sign that the list is open.
    if (!findTapTarget(button).ready) {
        // The upgrade list is closed: open it, and give its buttons a moment to come.
        if (m_listOpened) {
            if (now - m_listOpenedAt > 3) stop();
        } else if (tap("Menu/Upgrades", now, 5)) {
            m_listOpened = true;
            m_listOpenedAt = now;
            resetTap();
        } else if (m_tapFailed) {
            stop();
        }
        return;
    }
    m_buying = next;
    // Level and price must be taken before the tap, as the checks above compare against them.
    m_buyingStep = next->UpgradeStep;
    m_buyingPrice = next->calculateNextUpgradeCost();
    resetTap();
    // This first call only starts the reaction delay; the press comes from the call in the
    // m_buying branch in a later frame.
    tap(button, now, 3);
}

// ------------------------------------------------------------------------------- game

void BotPlayer::gameFrame(double now) {
    // Entered once when the bot comes from the menu. It replaces the whole run record, which
    // writeRun has dealt with by then, and clears what the flight and the settling left from the
    // run before.
    if (m_where != Where::Game) {
        m_where = Where::Game;
        m_run = Run{};
        m_run.active = true;
        m_run.index = ++m_runsStarted;
        m_run.startSeconds = playSeconds();
        m_run.moneyBefore = money();
        if (ZepBooster* p = thePlayer(m_engine))
            for (Upgradableproperty* a : p->getUpgradables())
                m_run.levels[a->name()] = a->UpgradeStep;
        m_phase = Phase::PreLaunch;
        m_phaseSince = now;
        m_hand.reset();
        if (m_pilot) m_pilot->reset();
        // Here and below, -1 stands for "not yet", since 0 is a time the clock can show.
        m_launchAt = -1;
        m_restSince = -1;
        m_restTapAt = -1;
        m_noses.clear();
        m_abandonStep = 0;
        m_tipDismissed = false;
        m_skipTapped = false;
        m_collectSeen = -1;
        m_prizeTapping = false;
        resetTap();
    }
    IngameUIManager* hud = m_hud.get();
    if (m_phase == Phase::Abandoning) {
        static const char* steps[] = {"click:PauseMenu.pause", "click:PausePanel.askMenu",
                                      "click:PausePanel.backToMenu"};
        // Lifts a finger still held for a boost before the panels are tapped. The release is
        // queued directly, without the reaction delay, and the taps begin in a later frame.
        if (m_hand.down()) {
            m_engine.input().queue({InputEvent::Type::Release, m_aim, 0});
            m_hand.reset();
            return;
        }
        // Each step gets its own reaction delay and 5 seconds. After the third the index stays at
        // 3, so the array is not read past its end, and the bot waits for the menu scene.
        if (m_abandonStep < 3 && tap(steps[m_abandonStep], now, 5)) {
            ++m_abandonStep;
            resetTap();
        } else if (m_tapFailed) {
            quit();
        }
        return;
    }
    if (m_phase == Phase::PreLaunch || m_phase == Phase::Launching) {
        ZepBooster* p = thePlayer(m_engine);
        GameObject* rocket = p ? p->getMainObject() : nullptr;
        auto* fc = rocket ? rocket->getComponent<FlightControls>() : nullptr;
        if (!fc || !fc->player) {
            // The scene may still be setting up its rocket, so the bot waits, but no longer than
            // the timeout.
            if (now - m_phaseSince > kSceneTimeout) quit();
            return;
        }
        if (m_phase == Phase::PreLaunch) {
            if (!m_tipDismissed && m_engine.findObjectOfType<TipPanel>()) {
                if (tap("click:TipPanel.Destroy", now, 5) || m_tapFailed) {
                    // Set after a failed tap as well, so that a tip which cannot be tapped does
                    // not hold up the launch for good.
                    m_tipDismissed = true;
                    resetTap();
                }
                return;
            }
            if (!findAimPoint()) return; // something covers the screen: wait
            // The launch press bypasses m_hand: it has no reaction delay, and the hand still
            // counts as up when the pilot takes over.
            m_engine.input().queue({InputEvent::Type::Press, m_aim, 0});
            m_phase = Phase::Launching;
            m_phaseSince = now;
            return;
        }
        if (now - m_phaseSince >= kLaunchHold) {
            m_engine.input().queue({InputEvent::Type::Release, m_aim, 0});
            m_launchAt = now; // the release comes in this frame
            m_run.launchSeconds = playSeconds();
            m_phase = Phase::Flying;
            m_phaseSince = now;
        }
        return;
    }
    if (m_phase == Phase::Flying) {
        if (hud && hud->end) {
            m_run.endSeconds = playSeconds();
            // busy() matters as well as down(): a release still waiting out its reaction time
            // would be dropped by reset() below, leaving the finger pressed.
            if (m_hand.down() || m_hand.busy()) m_engine.input().queue({InputEvent::Type::Release, m_aim, 0});
            m_hand.reset();
            m_phase = Phase::Settling;
            m_phaseSince = now;
            resetTap();
            return;
        }
        flyFrame(now);
        return;
    }
    if (m_phase == Phase::Settling) settleFrame(now);
    if (m_phase == Phase::Leaving && now - m_phaseSince > kStuck) {
        Log::warning("bot: CONTINUE did not lead back to the menu; the bot stops");
        quit();
    }
}

// Builds the pilot's view of the rocket, then looks for what overrides the pilot, in this order: a
// run that is too long, a passive player at rest, a rest tap under way, a rest tap due. If none
// applies, the pilot flies this frame.
void BotPlayer::flyFrame(double now) {
    ZepBooster* p = thePlayer(m_engine);
    GameObject* rocket = p ? p->getMainObject() : nullptr;
    auto* fc = rocket ? rocket->getComponent<FlightControls>() : nullptr;
    Rigidbody* rb = rocket ? rocket->getComponent<Rigidbody>() : nullptr;
    if (!fc || !rb) return;
    // Measured on the bot's real clock from the launch, without the added human seconds.
    if (now - m_launchAt > m_setup.maxRunSeconds) {
        Log::warning("bot: run " + std::to_string(m_run.index) + " still going after " +
                     std::to_string(m_setup.maxRunSeconds) + " s; ending it from the pause panel");
        m_run.abandoned = true;
        m_phase = Phase::Abandoning;
        resetTap();
        return;
    }
    FlightView v;
    v.sinceLaunch = now - m_launchAt;
    v.timeScale = Time::timeScale();
    const Vec3 pos = rocket->transform().position();
    const Vec3 vel = rb->velocity();
    v.height = pos.y;
    v.distance = p->CurrentDistance ? p->CurrentDistance->value() : 0.0f;
    // The view is flat: x is the world's z (forward), y is up. Sideways motion is left out here
    // but still counts in `speed`.
    v.velocity = Vec2(vel.z, vel.y);
    v.speed = glm::length(vel);
    v.nose = PitchTrim::noseElevation(rocket->transform().forward());
    // The nose's turn as the eye sees it: over the last tenth of a second of real time (a slowed
    // frame may show no physics step at all).
    m_noses.push_back({now, v.nose});
    // Keeps as the oldest sample the latest one that is at least 0.1 s old. With samples at 0.85,
    // 0.89, 0.95 and 1.00, the first goes because 0.89 is already 0.11 s old; 0.89 stays because
    // 0.95 is only 0.05 s old.
    while (m_noses.size() > 2 && now - m_noses[1].first >= kNoseWindow)
        m_noses.pop_front();
    if (m_noses.size() >= 2 && now > m_noses.front().first) {
        float turn = v.nose - m_noses.front().second;
        // Takes the short way round: from 170 to -170 degrees the difference is -340, which
        // becomes a turn of 20.
        if (turn > 180) turn -= 360;
        if (turn < -180) turn += 360;
        v.noseRate = turn / static_cast<float>(now - m_noses.front().first);
    }
    v.tank = p->CurrentTankLoad ? p->CurrentTankLoad->value() : 0.0f;
    // Counted on Time::time(), the game's clock, while `now` is real time; the two drift apart
    // when the game runs slow.
    v.cooldown = std::max(0.0f, fc->lastfire + FlightControls::kCooldown - Time::time());
    // Power over mass is the speed one boost adds. The floor on the mass prevents a division by
    // zero.
    v.boostSpeed = fc->currentPower ? fc->currentPower->value() / std::max(rb->mass, 1e-6f) : 0.0f;
    // The sign is turned so that a downward pull is positive, as the aimed pilot's flight steps
    // subtract it.
    if (const PhysicsWorld* w = PhysicsWorld::find(m_engine)) v.gravity = -w->gravity().y;
    v.drag = rb->drag;
    if (fc->MaxSpeedCap) v.speedCap = fc->MaxSpeedCap->value();
    if (const PitchTrim* trim = rocket->getComponent<PitchTrim>()) {
        // Turns the view's (forward, up) back into world axes, the reverse of how v.velocity was
        // made. The lambda holds a bare pointer to the component, so the view must not be kept
        // beyond this frame.
        v.trimAt = [trim](float height, Vec2 vel) {
            return trim->targetPitch(height, Vec3(0, vel.y, vel.x));
        };
        // The angular pace of a spring of this stiffness on a unit mass: 16 gives 4 radians a
        // second. The floor keeps the root above zero.
        v.swing = std::sqrt(std::max(trim->stiffness, 0.01f));
        v.aeroDrag = trim->aeroDrag;
        v.aimSwing = trim->aimSwing;
        v.aimPeriod = trim->aimPeriod;
    }

    // At rest with boosts left a player taps again; one who never boosts gives up.
    if (v.speed < kRest) {
        // Keeps the time the rest began; any frame at kRest or faster clears it, so the waits
        // below need unbroken rest.
        if (m_restSince < 0) m_restSince = now;
    } else {
        m_restSince = -1;
    }
    if (m_restSince >= 0 && m_setup.model == "passive" && now - m_restSince > kPassiveGiveUp) {
        m_run.abandoned = true;
        m_phase = Phase::Abandoning;
        resetTap();
        return;
    }
    if (m_restTapAt >= 0) {
        // A tap of its own while the pilot waits: pressed, and released a moment later.
        if (now - m_restTapAt >= kLaunchHold) {
            m_engine.input().queue({InputEvent::Type::Release, m_aim, 0});
            m_restTapAt = -1;
        }
        return;
    }
    // The hand must be idle, so that this tap does not mix with a press of the pilot's.
    if (m_restSince >= 0 && v.tank >= 1 && now - m_restSince > kRestTap && !m_hand.down() && !m_hand.busy() &&
        m_setup.model != "passive") {
        m_engine.input().queue({InputEvent::Type::Press, m_aim, 0});
        m_restTapAt = now;
        // Starts the wait anew: tapped at 41.02, a rocket that stays at rest is tapped again only
        // after 42.02.
        m_restSince = now;
        return;
    }
    // The pilot only tells the hand what it wants; feedHand queues the move when its reaction time
    // is over, in this same frame if that time is 0.
    if (m_pilot) m_pilot->fly(v, m_hand, now);
    feedHand(now);
}

// A prize panel goes before everything else, then comes the one tap that hurries the count, then
// CONTINUE. Each part returns while it is at work, so two taps are not asked for in one frame.
void BotPlayer::settleFrame(double now) {
    IngameUIManager* hud = m_hud.get();
    if (auto* panel = m_engine.findObjectOfType<NewPropPanel>()) {
        if (!m_prizeTapping) {
            // Guards the lines below so that the seconds and the prize's name are taken once, not
            // in each frame the panel is open.
            m_prizeTapping = true;
            m_humanSeconds += m_setup.prizeSeconds;
            if (panel->pr) m_run.prize = panel->pr->name();
            resetTap();
        }
        tap("click:NewPropPanel.getAndGo", now, kSceneTimeout);
        return;
    }
    if (m_prizeTapping) {
        m_prizeTapping = false;
        resetTap();
    }
    GameObject* collect = hud ? hud->CollectPanel.get() : nullptr;
    const bool counting = collect && collect->activeInHierarchy();
    if (counting && m_collectSeen < 0) m_collectSeen = now;
    // An impatient player taps the panel once its numbers have begun to count.
    if (m_setup.skip && !m_skipTapped && counting && now - m_collectSeen >= kSkipAfter) {
        // First asked 1.5 s after the panel is seen, so with the reaction delay the press comes
        // after 1.7 s at the earliest. A failed tap also counts as done, so the bot still gets to
        // CONTINUE.
        if (tap("HUD/CollectPanel", now, 5) || m_tapFailed) {
            m_skipTapped = true;
            resetTap();
        }
        return;
    }
    // The 300 seconds run from the first request for this button and start again if a prize or
    // skip tap came between.
    if (tap("click:IngameUIManager.restartScene", now, 300)) {
        m_phase = Phase::Leaving;
        m_phaseSince = now;
        resetTap();
    } else if (m_tapFailed) {
        quit();
    }
}

// ------------------------------------------------------------------------------- the log

void BotPlayer::writeRun() {
    // Clearing `active` makes sure a run is logged once, whichever of menuFrame and finish() comes
    // first.
    if (!m_run.active) return;
    m_run.active = false;
    ++m_runsLogged;
    if (!m_logging) return;
    const nlohmann::json& r = m_run.report;
    // Gives null for a missing section or key, so each log line has the same keys. The contains()
    // checks must come first: operator[] on a const JSON object needs a key that exists.
    auto get = [&](const char* section, const char* key) -> nlohmann::json {
        if (r.contains(section) && r[section].is_object() && r[section].contains(key)) return r[section][key];
        return nullptr;
    };
    const nlohmann::json frames = get("flight", "frames"), off = get("flight", "offscreenFrames");
    // Stays null without counted frames, which also avoids dividing by zero. 600 frames with 150
    // off screen give 0.75.
    nlohmann::json share = nullptr;
    if (frames.is_number() && off.is_number() && frames.get<double>() > 0)
        share = 1 - off.get<double>() / frames.get<double>();
    // The run's pick-ups are counted down to 0 by their payout: what it started from is the amount.
    nlohmann::json pickedUp = get("run", "pickedUp");
    if (const nlohmann::json payouts = get("settlement", "payouts"); payouts.is_array()) {
        // A settlement that lists payouts but no "Picked Up" means nothing was picked up; with an
        // empty list the run's own figure stands.
        if (!payouts.empty()) pickedUp = 0.0;
        for (const nlohmann::json& p : payouts)
            if (p.is_object() && p.value("title", "") == "Picked Up") pickedUp = p.value("amount", 0.0);
    }
    // Times are play time in minutes, and a launch or end that was not reached is null instead of
    // a negative number. leaveMinutes and moneyAfter are read now, so in the menu they already
    // include this visit's seconds and purchases.
    nlohmann::json line = {
        {"run", m_run.index},
        {"bot", m_setup.text},
        {"startMinutes", m_run.startSeconds / 60},
        {"launchMinutes",
         m_run.launchSeconds < 0 ? nlohmann::json() : nlohmann::json(m_run.launchSeconds / 60)},
        {"endMinutes", m_run.endSeconds < 0 ? nlohmann::json() : nlohmann::json(m_run.endSeconds / 60)},
        {"leaveMinutes", playSeconds() / 60},
        {"levels", m_run.levels},
        {"distance", get("flight", "distance")},
        {"boosts", get("flight", "boosts")},
        {"maxAltitude", get("flight", "maxAltitude")},
        {"flightFrames", frames},
        {"offscreenFrames", off},
        {"inViewShare", share},
        {"overUnbuiltFrames", get("flight", "overUnbuiltFrames")},
        {"launchToEndSeconds", get("run", "launchToEndSeconds")},
        {"settlementSeconds", get("settlement", "seconds")},
        {"ended", get("settlement", "ended")},
        {"abandoned", m_run.abandoned},
        {"pickedUp", pickedUp},
        {"earned", get("settlement", "moneyAdded")},
        {"moneyBefore", m_run.moneyBefore},
        {"prize", m_run.prize.empty() ? nlohmann::json() : nlohmann::json(m_run.prize)},
        {"purchases", m_run.purchases},
        {"moneyAfter", money()}};
    m_log << line.dump() << "\n";
    // Flushed after each run, so the finished lines are handed over even if the process ends
    // abruptly later.
    m_log.flush();
}

// Does nothing when the last run is already logged. A run still open, in flight or in the menu
// during its purchases, takes its figures from the report as it stands now and is marked
// abandoned.
void BotPlayer::finish() {
    if (!m_run.active) return;
    const nlohmann::json r = ReportSections::of(m_engine).collect();
    for (const char* s : {"flight", "run", "settlement"})
        if (r.contains(s)) m_run.report[s] = r[s];
    m_run.abandoned = true;
    writeRun();
}

} // namespace booster::app
