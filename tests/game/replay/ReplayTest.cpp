// Replays of the shipped game: a scripted session of two runs from the menu is recorded and each
// recorded run, played in a fresh engine that starts straight in the game scene, reaches the
// recorded state to the bit (the second with the first run's ghost beside it while recording).
// A replay edited to claim what the player has not bought is refused, by the check and by the
// executable; damaged files are refused with the place of the fault.
#include "TestDataFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/TapTarget.h"
#include "game/core/GameSettings.h"
#include "game/core/ReplayFile.h"
#include "game/core/Upgradableproperty.h"
#include "game/core/ZepBooster.h"
#include "game/core/save/SaveFile.h"
#include "game/feedback/GameServices.h"
#include "game/flight/RecordGhost.h"
#include "game/replay/ReplayPlayer.h"
#include "game/replay/ReplayRecorder.h"
#include "platform/null/NullBackends.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>

namespace booster {
namespace {

namespace fs = std::filesystem;

// The game data is read from the source tree, while saves and replays go to the folder the caller
// names; a folder of its own keeps one engine's progress out of another's.
EngineConfig config(const std::string& dataDir) {
    EngineConfig c;
    c.dataRoot = BOOSTER_SOURCE_DIR "/data";
    c.dataDir = dataDir;
    return c;
}

// Two runs in one session: START, four boosts, the prize and back to the menu; START again and a
// run of two aimed boosts (press, move, release) that the first run's ghost accompanies, cut
// short by the end of the session with fuel left.
std::string twoRunScript() {
    nlohmann::json ev = nlohmann::json::array();
    // A tap names its target by text or by click handler instead of by coordinates, so the script
    // only works with a tap finder set on it.
    auto tap = [&](double at, const char* on) {
        ev.push_back({{"at", at}, {"type", "tap"}, {"on", on}, {"timeout", 120}});
    };
    // One boost takes half a second: with at = 2.0 the press comes at 2.0, the move at 2.3 and the
    // release at 2.5. The positions are fractions of the screen.
    auto boost = [&](double at, double x0, double x1) {
        ev.push_back({{"at", at}, {"type", "press"}, {"x", x0}, {"y", 0.45}});
        ev.push_back({{"at", at + 0.3}, {"type", "move"}, {"x", x1}, {"y", 0.5}});
        ev.push_back({{"at", at + 0.5}, {"type", "release"}});
    };
    tap(0.5, "text:START");
    for (int k = 0; k < 4; ++k)
        boost(2.0 + 2.5 * k, 0.5, 0.5);
    // Both taps carry the time 12.0, so their order in the list matters: the prize panel is dealt
    // with before the restart leads back to the menu.
    tap(12.0, "click:NewPropPanel.getAndGo");
    tap(12.0, "click:IngameUIManager.restartScene");
    tap(13.0, "text:START");
    // The boosts come at 50 and 52.5, long after the START at 13, and a session has to last beyond
    // them to record the whole second run.
    for (int k = 0; k < 2; ++k)
        boost(50.0 + 2.5 * k, 0.45, 0.55);
    return nlohmann::json{{"events", ev}}.dump();
}

// What recordSession observed from outside the recorder. The ghost fields are filled frame by
// frame, and problems adds up the errors and warnings logged.
struct Session {
    std::vector<long> ghostFrames; // frames of the second run with a ghost in the scene
    bool ghostHadPhysics = false;
    int problems = 0;
};

// Plays the two-run script from the menu at 60 frames a second with a recorder, as booster does.
Session recordSession(const std::string& dataDir, double seconds, bool showGhost = true,
                      GameSettings* settings = nullptr) {
    // Declared before the engine, so it also catches what is logged during setup and is still
    // there to be counted after shutdown.
    LogCapture log;
    Session out;
    Engine e(config(dataDir));
    installNullBackends(e);
    installGameServices(e);
    // The engine gets a pointer to the caller's object, which therefore has to outlive this call.
    // It is set before the recorder is made and the scene loaded.
    if (settings) e.setService<GameSettings>(settings);
    ReplayRecorder recorder(e, "test-1", "StartMenuScene");
    recorder.showGhost = showGhost;
    EXPECT_TRUE(e.loadData());
    e.enableAssets("StartMenuScene");
    EXPECT_TRUE(e.loadSceneNow("StartMenuScene"));
    InputScript input;
    std::string err;
    EXPECT_TRUE(input.parse(twoRunScript(), "two-runs", err)) << err;
    input.setTapFinder(findTapTarget);
    // The session's length is measured in game time but the script is fed by unscaled time. Aiming
    // slows the game clock, so the two drift apart while a press is held.
    while (e.time().time < seconds) {
        // Input is fed up to the end of the coming frame, so an event due within that frame is
        // already there when the frame runs.
        input.feed(e.input(), e.time().unscaledTime + 1.0 / 60, static_cast<float>(e.screenWidth()),
                   static_cast<float>(e.screenHeight()));
        e.frame(1.0 / 60);
        // A ghost that exists but is not built yet is not counted.
        if (RecordGhost* g = e.findObjectOfType<RecordGhost>(); g && g->built()) {
            out.ghostFrames.push_back(e.time().frameCount);
            std::vector<Collider*> colliders;
            g->gameObject().getComponentsInChildren<Collider>(colliders, true);
            // Once physics has been seen on the ghost the flag stays set, even if later frames
            // show none.
            out.ghostHadPhysics = out.ghostHadPhysics || !colliders.empty() || g->getComponent<Rigidbody>();
        }
    }
    // Finishing comes before the shutdown, because the run still in flight has to be written while
    // its engine is up.
    recorder.finish();
    e.shutdown();
    // Counted after the shutdown, so messages logged while closing count as well.
    out.problems = log.count(LogLevel::Error) + log.count(LogLevel::Warning);
    return out;
}

// Results copied out of the player, so that they remain available after play has shut its engine
// down.
struct Playback {
    bool started = false, matches = false;
    long frames = 0;
    ReplayFile::Final reached;
};

// Plays `replay` in a fresh engine and data folder, starting in the recorded scene.
Playback play(const ReplayFile& replay, const std::string& dataDir) {
    Playback out;
    Engine e(config(dataDir));
    installNullBackends(e);
    installGameServices(e);
    ReplayPlayer player(e, replay);
    EXPECT_TRUE(e.loadData());
    // Assets are enabled from the recorded starting scene, usually the menu, even though playback
    // goes straight to the game scene.
    e.enableAssets(replay.enabledFrom);
    std::string err;
    // The recorded upgrades and props are applied between enabling the assets and loading the
    // scene, so the scene starts with them in place.
    EXPECT_TRUE(player.applyPlayer(err)) << err;
    EXPECT_TRUE(e.loadSceneNow(replay.scene));
    while (!player.done()) {
        // The order matters: beforeFrame prepares the recorded input for the frame about to run,
        // and the frame then takes its recorded length instead of a fixed 1/60 s.
        player.beforeFrame();
        e.frame(player.frameTime());
    }
    out.started = player.started();
    out.matches = player.matches();
    out.frames = player.framesPlayed();
    out.reached = player.reached();
    e.shutdown();
    return out;
}

ReplayFile loadReplay(const fs::path& p) {
    ReplayFile r;
    std::string err;
    // A failed load marks the test as failed but does not stop it; the caller goes on with r as
    // load left it.
    EXPECT_TRUE(r.load(p.string(), err)) << err;
    return r;
}

// Compares exactly, without a tolerance, since a replay must match to the bit. Going field by
// field shows which value went astray, where Playback::matches only says yes or no.
void expectSameState(const ReplayFile::Final& a, const ReplayFile::Final& b) {
    EXPECT_EQ(a.ended, b.ended);
    EXPECT_EQ(a.distance, b.distance);
    EXPECT_EQ(a.pickedUp, b.pickedUp);
    EXPECT_EQ(a.position.x, b.position.x);
    EXPECT_EQ(a.position.y, b.position.y);
    EXPECT_EQ(a.position.z, b.position.z);
}

} // namespace

TEST(Replay, EveryRunOfASessionReplaysFromAFreshStartToTheSameStateToTheBit) {
    const fs::path dir = test::testDataHome() / "session";
    const Session s = recordSession(dir.string(), 80);
    EXPECT_EQ(s.problems, 0);

    // The first run is the record: best.json. The second started after a whole run, a
    // settlement and the menu, with the first run's ghost flying beside it, and was written when
    // the session ended.
    ReplayFile first = loadReplay(dir / "replays/best.json");
    ReplayFile second = loadReplay(dir / "replays/last.json");
    ASSERT_TRUE(first.final.ended);
    ASSERT_FALSE(second.final.ended);
    EXPECT_GT(first.final.distance, second.final.distance);
    // The second run has to begin after all frames of the first, which shows that the engine's
    // frame count ran on between them.
    EXPECT_GT(second.time.frameCount, first.time.frameCount + first.frames());
    EXPECT_GT(first.final.pickedUp, 0);
    EXPECT_FALSE(s.ghostFrames.empty());
    // front() on an empty vector is undefined, and the expectation above does not stop the test,
    // so the check is repeated as a condition.
    if (!s.ghostFrames.empty()) {
        EXPECT_GT(s.ghostFrames.front(), second.time.frameCount);
    }
    EXPECT_FALSE(s.ghostHadPhysics);

    int presses = 0, moves = 0;
    for (const auto& ev : second.events) {
        presses += ev.event.type == InputEvent::Type::Press;
        moves += ev.event.type == InputEvent::Type::Move;
        // Each event stores both its frame and its time, and at 60 frames a second they must
        // agree: frame 120 belongs to 2.0 s.
        EXPECT_NEAR(ev.time, ev.frame / 60.0, 1e-4) << "seconds and frames disagree";
    }
    // One press and one move for each of the two boosts; the START tap that led into the run must
    // not appear among them.
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(moves, 2);
    EXPECT_GT(second.path.size(), 10u);

    for (const ReplayFile* r : {&first, &second}) {
        // The folder is named after the run's frame count, so that the two playbacks do not share
        // saved progress.
        const Playback p = play(*r, (test::testDataHome() / ("play" + std::to_string(r->frames()))).string());
        EXPECT_TRUE(p.started);
        EXPECT_EQ(p.frames, r->frames());
        SCOPED_TRACE(r->final.ended ? "the record run" : "the run cut short");
        expectSameState(p.reached, r->final);
        EXPECT_TRUE(p.matches);
    }
}

TEST(Replay, WithTheGhostSwitchedOffNoGhostFlies) {
    GameSettings off;
    off.ghost = false;
    const struct {
        const char* how;
        bool flag;
        // Null leaves the services as installed. In the second case the recorder's own flag stays
        // true, so only the settings can be what keeps the ghost away.
        GameSettings* settings;
    } cases[] = {{"--no-ghost", false, nullptr}, {"the settings panel", true, &off}};
    for (const auto& c : cases) {
        const fs::path dir = test::testDataHome() / c.how;
        const Session s = recordSession(dir.string(), 70, c.flag, c.settings);
        EXPECT_TRUE(s.ghostFrames.empty()) << c.how;
        // Shows that recording went on, so the missing ghost is not just the result of a session
        // without runs.
        EXPECT_TRUE(fs::exists(dir / "replays/last.json")) << c.how;
    }
}

TEST(Replay, AReplayClaimingWhatThePlayerHasNotBoughtIsRefused) {
    Engine e(config((test::testDataHome() / "refuse").string()));
    installNullBackends(e);
    installGameServices(e);
    ASSERT_TRUE(e.loadData());
    e.enableAssets("StartMenuScene");
    ZepBooster* player = ReplayPlayer::findPlayer(e);
    ASSERT_NE(player, nullptr);
    Upgradableproperty* power = player->getAttributeByName("BoosterPower");
    ASSERT_NE(power, nullptr);
    power->upgrade(true); // bought up to level 2

    ReplayFile base;
    base.gameVersion = "1.0";
    base.capturePlayer(*player);
    // The untouched capture has to pass, otherwise the refusals below would prove nothing about
    // their edits.
    EXPECT_EQ(base.refusal(*player, "1.0"), "");

    struct Case {
        const char* what;
        std::function<void(ReplayFile&)> edit;
        const char* says;
    };
    const Case cases[] = {
        {"a level above the bought one",
         [](ReplayFile& r) {
             for (auto& a : r.attributes)
                 if (a.name == "BoosterPower") a.step = 3;
         },
         "BoosterPower at level 3 and the player has bought it up to level 2"},
        {"the bought level with a higher value",
         [](ReplayFile& r) {
             // The level stays at the bought 2, so only the raised value can cause this refusal.
             for (auto& a : r.attributes)
                 if (a.name == "BoosterPower") a.value += 1;
         },
         "a value the player has not bought"},
        {"an attribute the game has not",
         [](ReplayFile& r) {
             r.attributes.push_back({"Warp", 1, 1});
         },
         "\"Warp\""},
        {"a prop not earned", [](ReplayFile& r) { r.selectedProps[0] = "RocketStripes"; },
         "\"RocketStripes\", which the player has not earned"},
        {"another version", [](ReplayFile& r) { r.gameVersion = "0.9"; }, "recorded by booster 0.9"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the edits from adding up.
        ReplayFile r = base;
        c.edit(r);
        EXPECT_NE(r.refusal(*player, "1.0").find(c.says), std::string::npos)
            << c.what << ": " << r.refusal(*player, "1.0");
    }
    // A lower level than bought is the player's own choice of an older run: it plays.
    ReplayFile lower = base;
    // Step and value change together, since level 1 belongs with BaseValue.
    for (auto& a : lower.attributes)
        if (a.name == "BoosterPower") a.step = 1, a.value = power->BaseValue;
    EXPECT_EQ(lower.refusal(*player, "1.0"), "");
    e.shutdown();
}

TEST(Replay, TheExecutableRefusesAnEditedReplayAndPlaysTheUnedited) {
    const fs::path home = test::testDataHome() / "exe";
    const std::string bin = BOOSTER_BINARY;
    // Returns the exit code, or -1 if the process did not exit normally. The environment text is
    // put directly before the binary's path and so must end in a space. Each call overwrites
    // out.txt, so its content has to be read before the next one.
    auto run = [&](const std::string& args, const std::string& environment = "") {
        const std::string cmd = environment + bin + " --headless --data-dir " + home.string() + " " + args +
                                " >" + (home / "out.txt").string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // The shell opens out.txt in this folder before the program starts, so the folder must exist
    // first.
    fs::create_directories(home);
    ASSERT_EQ(run("--scene GameScene --script " BOOSTER_SOURCE_DIR
                  "/tools/content/scripts/boost-every-2.5s.json --seconds 40"),
              0);
    const fs::path last = home / "replays/last.json";
    ASSERT_TRUE(fs::exists(last));
    EXPECT_EQ(run("--replay " + last.string() + " --report " + (home / "r.json").string()), 0);
    std::ifstream rin(home / "r.json");
    const nlohmann::json report = nlohmann::json::parse(rin);
    EXPECT_EQ(report["replay"]["matches"], true);
    EXPECT_GT(report["replay"]["events"].get<int>(), 4);

    nlohmann::json j = nlohmann::json::parse(std::ifstream(last));
    // Nothing was bought in this data folder, so the player stands at level 1 and a claim of level
    // 4 is too high.
    j["player"]["attributes"][0]["step"] = 4;
    const fs::path edited = home / "edited.json";
    // The temporary stream is closed at the end of the statement, so the file is complete when the
    // executable reads it.
    std::ofstream(edited) << j.dump();
    // A well-formed replay that may not be played ends with 1; the incomplete file further down
    // ends with 2.
    EXPECT_EQ(run("--replay " + edited.string()), 1);
    std::ifstream out(home / "out.txt");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string said((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("cannot play the replay"), std::string::npos) << said;
    EXPECT_NE(said.find("at level 4 and the player has bought it up to level 1"), std::string::npos) << said;

    std::ofstream(edited) << "{\"format\": 1}";
    EXPECT_EQ(run("--replay " + edited.string()), 2);

    // A replay of a scene the data does not have is refused, and its scratch folder goes with it.
    j = nlohmann::json::parse(std::ifstream(last));
    j["scene"] = "NoSuchScene";
    std::ofstream(edited, std::ios::trunc) << j.dump();
    // A temporary folder of its own, empty at the start, makes a leftover from the run visible.
    const fs::path tmp = home / "tmp";
    fs::create_directories(tmp);
    EXPECT_EQ(run("--replay " + edited.string(), "TMPDIR=" + tmp.string() + " "), 1);
    std::ifstream out2(home / "out.txt");
    const std::string said2((std::istreambuf_iterator<char>(out2)), std::istreambuf_iterator<char>());
    EXPECT_NE(said2.find("it names the scene 'NoSuchScene'"), std::string::npos) << said2;
    EXPECT_TRUE(fs::is_empty(tmp)) << "no scratch folder left behind";
}

// A second game on a data folder saves nothing, and records no replays into it either.
TEST(Replay, ASecondGameOnTheFolderWritesNoReplays) {
    const fs::path home = test::testDataHome() / "second";
    fs::create_directories(home);
    // Held until the end of the test, so the executable finds the folder taken for its whole run.
    save::FolderLock first(home);
    ASSERT_EQ(first.state(), save::FolderLock::State::Held);
    const std::string cmd = std::string(BOOSTER_BINARY) + " --headless --data-dir " + home.string() +
                            " --scene GameScene --script " BOOSTER_SOURCE_DIR
                            "/tools/content/scripts/boost-every-2.5s.json --seconds 40 >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // Finding the folder held is not an error: the game still plays its 40 seconds and exits with
    // 0.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(home / "replays")) << "the run flown was not recorded into the held folder";
}

TEST(Replay, FilesRoundTripToTheBitAndDamagedOnesNameTheirFault) {
    ReplayFile r;
    r.gameVersion = "1.0";
    r.scene = "GameScene";
    r.enabledFrom = "StartMenuScene";
    r.screenWidth = 540, r.screenHeight = 960;
    // Two of these words are above 2^53, where a double no longer holds every integer, so they
    // would come back changed if they passed through one.
    r.random = {1, 0xffffffffffffffffull, 3, 0x8000000000000000ull};
    r.time.time = 12.345678901234567;
    r.time.timeScale = 0.2137f;
    r.input.held = true;
    r.input.position = {100.25f, 3.1f};
    r.input.touches.push_back({2, {5, 6}, Touch::Phase::Moved});
    r.frameTime = {0.016f, 0.0171234f, 1e-7f, 0.3333333f}; // a window's frames differ
    // The frames named here, 2, 3 and 4, stay within the four frame times; moving this event to 9
    // is one of the refused cases.
    r.events.push_back({2, 0.033, {InputEvent::Type::TouchDown, {1.5f, 2.5f}, 7}});
    r.appEvents.push_back({3, Engine::AppEvent::EnteredBackground});
    r.screenSizes.push_back({4, 600, 800});
    r.final = {true, 312.0625f, 17, 0.1f, {0.1f, 1.0000001f, -3.3f}};
    ReplayFile back;
    std::string err;
    // Stops the test on failure, because the lines below index into lists that a failed parse may
    // leave empty.
    ASSERT_TRUE(back.parse(r.toJson(), "r", err)) << err;
    EXPECT_EQ(back.random, r.random);
    EXPECT_EQ(back.time.time, r.time.time);
    EXPECT_EQ(back.time.timeScale, r.time.timeScale);
    EXPECT_EQ(back.frameTime, r.frameTime);
    EXPECT_EQ(back.events[0].event.touchId, 7);
    EXPECT_EQ(back.input.touches[0].phase, Touch::Phase::Moved);
    EXPECT_EQ(back.appEvents[0].event, Engine::AppEvent::EnteredBackground);
    EXPECT_TRUE(back.final == r.final);

    // The cases start from this valid document and change one thing, so the message can be tied to
    // that one edit. Its leading "r:" is the name handed to parse.
    const nlohmann::json good = nlohmann::json::parse(r.toJson());
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        const char* says;
    };
    const Case cases[] = {
        {"missing member", [](nlohmann::json& j) { j.erase("final"); },
         "r: final: expected a member \"final\""},
        {"frame times of another count", [](nlohmann::json& j) { j["frames"] = 5; },
         "frameTime: expected base64 of 5"},
        {"an event past the last frame", [](nlohmann::json& j) { j["events"][0][0] = 9; },
         "events[0]: expected frames in order"},
        {"an unknown event", [](nlohmann::json& j) { j["events"][0][2] = "wiggle"; },
         "unknown event type \"wiggle\""},
        {"a broken random word", [](nlohmann::json& j) { j["start"]["random"][1] = "xyz"; }, "start.random"},
        {"a negative frame time",
         [](nlohmann::json& j) {
             j["frameTime"] = {{"constant", -1}};
         },
         "frame times of 0 s or more"},
        {"another format", [](nlohmann::json& j) { j["format"] = 2; }, "replays of format 1"},
        {"events of the wrong type", [](nlohmann::json& j) { j["events"] = nlohmann::json::object(); },
         "r: events: expected an array, got an object"},
        {"a distance beyond a float", [](nlohmann::json& j) { j["final"]["distance"] = 1e39; },
         "r: final: expected a number within a 32-bit float's range, got 1e+39"},
        {"a frame time beyond a float",
         [](nlohmann::json& j) {
             // 4e38 is an ordinary double but lies above the largest float, about 3.4e38, so it
             // must be refused rather than turned into infinity.
             j["frameTime"] = {{"constant", 4e38}};
         },
         "frameTime: expected a number within a 32-bit float's range"},
    };
    for (const Case& c : cases) {
        nlohmann::json j = good;
        c.edit(j);
        ReplayFile bad;
        std::string why;
        EXPECT_FALSE(bad.parse(j.dump(), "r", why)) << c.what;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
    }
    ReplayFile bad;
    EXPECT_FALSE(bad.parse("not json", "r", err));
    // A syntax error is placed as a script's is: line and column.
    EXPECT_FALSE(bad.parse("{\n  \"format\": 1,,\n}", "r", err));
    // In the second line the two spaces, "format", the colon, a space and the 1 fill columns 1 to
    // 13; the first comma is at 14 and the unexpected one at 15.
    EXPECT_EQ(err,
              "r: not a replay: not valid JSON at line 2, column 15: syntax error while parsing object key - "
              "unexpected ','; expected string literal");
}

TEST(Replay, TheGhostInterpolatesItsPathAndHoldsItsEnds) {
    // Sampling needs only the path, so the ghost is used here without an engine or a scene.
    RecordGhost g;
    g.path = {{0, {0, 1, 0}, Quat(1, 0, 0, 0)},
              {1, {2, 3, 10}, Quat(1, 0, 0, 0)},
              {3, {2, 3, 30}, Quat(1, 0, 0, 0)}};
    // The samples lie at 0, 1 and 3, unevenly spaced. Time 0.5 is halfway through the first
    // stretch and gives z = 5; time 2 is halfway through the second and gives z = 20. Times -1 and
    // 9 fall outside and give the first and last positions.
    const struct {
        float t;
        Vec3 expected;
    } table[] = {{-1, {0, 1, 0}}, {0.5f, {1, 2, 5}}, {2, {2, 3, 20}}, {9, {2, 3, 30}}};
    for (const auto& row : table) {
        const Vec3 p = g.sampleAt(row.t).position;
        EXPECT_NEAR(p.x, row.expected.x, 1e-5) << row.t;
        EXPECT_NEAR(p.y, row.expected.y, 1e-5) << row.t;
        EXPECT_NEAR(p.z, row.expected.z, 1e-5) << row.t;
    }
}

} // namespace booster
