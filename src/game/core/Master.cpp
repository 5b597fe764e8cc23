/*
 * Starts the attribution and ad services for a scene, passes the demo and idle flags to the game
 * manager, and saves the player when the component is destroyed. start() gets each identifier
 * through setting(), which logs a bad value and returns an empty string, and an empty string skips
 * that service. checkGameSettings() applies the same settingProblem() test but collects the
 * messages instead of logging them, so a data check and a scene start judge a value alike.
 */
#include "game/core/Master.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"
#include "engine/services/AdService.h"
#include "engine/services/AttributionService.h"
#include "engine/services/ScreenService.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/SaveHooks.h"
#include "game/core/ZepBooster.h"

#include <cctype>

namespace booster {

BOOSTER_DEFINE_KIND(Master)
BOOSTER_METHOD(Master, startGame)

namespace {

// The unsigned char parameter matters: std::isdigit is undefined for negative values, which a
// plain char above 127 can turn into.
bool isDigit(unsigned char c) {
    return std::isdigit(c) != 0;
}
bool isLowerAlnum(unsigned char c) {
    return std::isdigit(c) || (c >= 'a' && c <= 'z');
}

struct Setting {
    const char* key;
    std::size_t length;
    bool (*ok)(unsigned char);
};
constexpr Setting kAdGameId{"adGameId", 7, isDigit};
constexpr Setting kAttributionToken{"attributionAppToken", 12, isLowerAlnum};

// What is wrong with a configured value of settings.json ("FILE: missing ...", "FILE: KEY:
// expected ..."), or empty when it is there in its shape.
std::string settingProblem(const AssetDatabase& assets, const Setting& want) {
    if (!assets.settingsFound()) return assets.settingsFile() + ": missing (it holds " + want.key + ")";
    const auto& s = assets.settings();
    auto it = s.find(want.key);
    if (it == s.end() || !it->is_string())
        return assets.settingsFile() + ": " + want.key + ": expected a string";
    const std::string& v = it->get_ref<const std::string&>();
    bool good = v.size() == want.length;
    // Each character must pass as well as the length: "12345a7" has the 7 characters of an ad game
    // identifier but fails at the 'a'.
    for (unsigned char c : v)
        good = good && want.ok(c);
    // Probing the test with 'a' picks the wording: isLowerAlnum accepts it, isDigit does not.
    if (!good)
        return assets.settingsFile() + ": " + want.key + ": expected " + std::to_string(want.length) +
               (want.ok('a') ? " lowercase letters and digits" : " decimal digits");
    return {};
}

// A configured value, checked against its shape; empty (and logged) when it is missing or
// malformed, so that no service is started with a made-up identifier.
std::string setting(Engine& e, const Setting& want) {
    const AssetDatabase& assets = e.assets();
    if (const std::string problem = settingProblem(assets, want); !problem.empty()) {
        Log::error(problem);
        return {};
    }
    // The check above proved that the key is there and holds a string; operator[] on a const json
    // object requires an existing key.
    return assets.settings()[want.key].get<std::string>();
}

} // namespace

void checkGameSettings(const AssetDatabase& data, std::vector<std::string>& errors) {
    for (const Setting& want : {kAdGameId, kAttributionToken}) {
        std::string problem = settingProblem(data, want);
        if (problem.empty()) continue;
        const bool missing = !data.settingsFound();
        errors.push_back(std::move(problem));
        if (missing) return; // one line for the missing file
    }
}

Master* findMaster() {
    Engine* e = Engine::instance();
    return e ? findMaster(*e) : nullptr;
}

Master* findMaster(Engine& e) {
    return e.findObjectOfType<Master>();
}

void Master::start() {
    Engine& e = engine();
    if (auto* attribution = e.service<AttributionService>()) {
        const std::string token = setting(e, kAttributionToken);
        if (!token.empty()) {
            GameObject* holder = e.createGameObject("Attribution");
            // The service's scene component, when it names one, is on the holder before the
            // service starts.
            if (const Kind* k = attribution->sceneComponent()) holder->addComponent(*k);
            AttributionConfig config;
            config.appToken = token;
            config.environment = AttributionConfig::Environment::Production;
            config.logLevel = AttributionConfig::LogLevel::Info;
            config.sendInBackground = true;
            attribution->start(config);
        }
    }
    if (auto* ads = e.service<AdService>()) {
        const std::string gameId = setting(e, kAdGameId);
        if (!gameId.empty()) {
            ads->initialize(gameId);
            if (ads->isInitialized()) Log::info("Ad init : " + gameId);
        }
    }
    // The option can only switch the demo on; without it the authored flag stands. This has to
    // come before the copy into the game manager below.
    if (e.config().demo) playmodeDemo = true; // booster --demo
    if (GameManagerMaster* gm = gameMaster.get()) {
        gm->modeDemo = playmodeDemo;
        gm->idle = idle;
    }
    if (auto* screen = e.service<ScreenService>()) screen->setNeverSleep(true);
}

void Master::onDestroy() {
    GameManagerMaster* gm = gameMaster.get();
    if (!gm) return;
    // The cast gives null for an unset player as well as for one of another class, and then
    // nothing is saved.
    if (auto* player = dynamic_cast<ZepBooster*>(gm->player.get())) SaveHooks::savePlayer(*player);
}

void Master::startGame() {
    engine().loadScene(1);
}

void Master::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "playmodeDemo", playmodeDemo);
    field(v, "idle", idle);
    field(v, "gameMaster", gameMaster);
}

} // namespace booster
