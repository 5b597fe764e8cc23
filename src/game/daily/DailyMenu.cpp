/*
 * Shows the leaderboard client's state in the menu and starts flights from it. DailyMenu opens the
 * panel and asks the client for today's board; the answer comes later, so the panel compares what
 * it last drew with the client in every update and redraws on a difference. statusLine feeds both
 * the drawing and that comparison. Without a DailyFlight service the buttons start nothing.
 */
#include "game/daily/DailyMenu.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"
#include "game/daily/DailyFlight.h"

#include <cstdio>

namespace booster {

BOOSTER_DEFINE_KIND(DailyMenu)
BOOSTER_METHOD(DailyMenu, fly)
BOOSTER_METHOD(DailyMenu, openBoard)
BOOSTER_DEFINE_KIND(DailyBoardPanel)
BOOSTER_METHOD(DailyBoardPanel, fly)
BOOSTER_METHOD(DailyBoardPanel, race)
BOOSTER_METHOD(DailyBoardPanel, close)

namespace {

// As the HUD writes a distance: metres below a kilometre, kilometres with two decimals above.
std::string distanceText(double m) {
    // The limit is 999.5 because %.0f would round from there to 1000: 999.4 gives "999 M", while
    // 999.7 gives "1.00 KM" instead of "1000 M".
    char b[32];
    if (m < 999.5)
        std::snprintf(b, sizeof b, "%.0f M", m);
    else
        std::snprintf(b, sizeof b, "%.2f KM", m / 1000);
    return b;
}

// Changes ASCII letters only; the bytes of other UTF-8 letters pass through unchanged.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What the board is doing, when it is not simply showing the day.
std::string statusLine(const LeaderboardClient& c) {
    // The first case that fits wins, so a missing or unreachable board hides the state of a run,
    // and a refused run hides the loading text. With two runs queued and the board unreachable the
    // line reads "OFFLINE: 2 RUNS WAIT TO UPLOAD". When no case fits, the text is empty.
    const nlohmann::json& b = c.board();
    const bool answered = b.is_object() && b.contains("top") && b["top"].is_array();
    std::string st;
    if (!c.online())
        st = c.queued() ? "NO BOARD SET UP: " + plural(c.queued(), "RUN WAITS", "RUNS WAIT") + " HERE"
                        : "NO BOARD SET UP";
    else if (c.unreachable())
        st = "OFFLINE" + (c.queued() ? ": " + plural(c.queued(), "RUN WAITS", "RUNS WAIT") + " TO UPLOAD"
                                     : std::string());
    else if (c.queued())
        st = "UPLOADING YOUR RUN...";
    else if (c.lastStatus() == "queued")
        st = "THE BOARD IS CHECKING YOUR RUN...";
    else if (c.lastStatus() == "refused")
        st = "YOUR LAST RUN WAS NOT TAKEN";
    else if (!answered)
        st = "LOADING THE BOARD...";
    else if (b["top"].empty())
        st = "NO RUNS YET TODAY";
    return st;
}

} // namespace

void DailyMenu::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "boardPanel", boardPanel);
}

// takeFinished clears its flag, so a finished run opens the board once and not at each return to
// the menu.
void DailyMenu::start() {
    if (DailyFlight* d = DailyFlight::of(engine()); d && d->takeFinished()) openBoard();
}

void DailyMenu::fly() {
    if (DailyFlight* d = DailyFlight::of(engine())) d->start(DailyFlight::Mode::Fly);
}

DailyBoardPanel* DailyMenu::openPanel() const {
    return m_panel.get();
}

void DailyMenu::openBoard() {
    // Nothing here resets m_panel; opening the board again after close() relies on the Ref reading
    // as empty once its object is destroyed.
    if (m_panel) return;
    GameObject* templ = boardPanel.get();
    if (!templ) {
        Log::error("DailyMenu on \"" + gameObject().name() + "\": no board panel template");
        return;
    }
    GameObject* g = engine().instantiate(*templ, &transform());
    m_panel = g->getComponent<DailyBoardPanel>();
    if (DailyFlight* d = DailyFlight::of(engine())) d->client().requestBoard(d->today());
}

void DailyBoardPanel::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "day", day);
    field(v, "names", names);
    field(v, "distances", distances);
    field(v, "you", you);
    field(v, "next", next);
    field(v, "status", status);
    field(v, "raceButton", raceButton);
}

void DailyBoardPanel::start() {
    redraw();
}

void DailyBoardPanel::update() {
    DailyFlight* d = DailyFlight::of(engine());
    if (!d) return;
    // The race button is compared on its own because a ghost arrives after its board and does not
    // raise the board version.
    if (d->client().boardVersion() != m_shownVersion || statusLine(d->client()) != m_shownStatus ||
        (raceButton && raceButton->interactable != (d->client().bestGhost() != nullptr)))
        redraw();
}

void DailyBoardPanel::redraw() {
    DailyFlight* d = DailyFlight::of(engine());
    if (!d) return;
    const LeaderboardClient& c = d->client();
    const nlohmann::json& b = c.board();
    const bool answered = b.is_object() && b.contains("top") && b["top"].is_array();
    m_shownVersion = c.boardVersion();
    std::string rows, dist;
    if (answered) {
        // Both texts get one line per entry, which keeps each distance beside its name.
        for (const auto& e : b["top"]) {
            rows += std::to_string(e.value("rank", 0)) + ". " + upper(e.value("name", std::string())) + "\n";
            dist += distanceText(e.value("distance", 0.0)) + "\n";
        }
    }
    if (Text* t = day.get()) {
        const std::string when = answered ? b.value("day", d->today()) : d->today();
        t->text =
            when + (answered ? "   " + plural(b.value("players", 0u), "PILOT", "PILOTS") : std::string());
    }
    if (Text* t = names.get()) t->text = rows;
    if (Text* t = distances.get()) t->text = dist;
    const nlohmann::json none;
    // contains must come first: operator[] on a const json requires the key to exist. The null
    // value stands in when the player has no entry.
    const nlohmann::json& me = answered && b.contains("you") ? b["you"] : none;
    if (Text* t = you.get())
        t->text = me.is_object() ? "YOU  #" + std::to_string(me.value("rank", 0)) + "   BEST " +
                                       distanceText(me.value("best", 0.0))
                                 : (answered ? "FLY TODAY'S PARK TO JOIN THE BOARD" : "");
    if (Text* t = next.get()) {
        std::string s;
        if (me.is_object() && me.contains("next") && me["next"].is_object()) {
            // A gap under half a metre would print as "0 M", so it gets words instead. A gap of
            // 1500 to rank 3 reads "1.50 KM TO #3"; an entry without "next" means the player
            // leads.
            const double gap = me["next"].value("gap", 0.0);
            const std::string place = " TO #" + std::to_string(me["next"].value("rank", 0));
            s = gap < 0.5 ? "LESS THAN A METRE" + place : distanceText(gap) + place;
        } else if (me.is_object())
            s = "YOU LEAD THE DAY!";
        t->text = s;
    }
    const std::string st = statusLine(c);
    if (Text* t = status.get()) t->text = st;
    m_shownStatus = st;
    if (Button* r = raceButton.get()) r->interactable = c.bestGhost() != nullptr;
}

void DailyBoardPanel::fly() {
    if (DailyFlight* d = DailyFlight::of(engine())) d->start(DailyFlight::Mode::Fly);
}

void DailyBoardPanel::race() {
    DailyFlight* d = DailyFlight::of(engine());
    // Checked again at the press, since a board with a new leader drops the ghost.
    if (d && d->client().bestGhost()) d->start(DailyFlight::Mode::Race);
}

void DailyBoardPanel::close() {
    engine().destroy(&gameObject());
}

} // namespace booster
