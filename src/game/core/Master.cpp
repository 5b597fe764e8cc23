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

// A configured value from settings.json, checked against its shape; empty (and logged) when it is
// missing or malformed, so that no service is started with a made-up identifier.
std::string setting(Engine& e, const char* key, std::size_t length, bool (*ok)(unsigned char)) {
    const AssetDatabase& assets = e.assets();
    if (!assets.settingsFound()) {
        Log::error(assets.settingsFile() + ": missing (it holds " + key + ")");
        return {};
    }
    const auto& s = assets.settings();
    auto it = s.find(key);
    if (it == s.end() || !it->is_string()) {
        Log::error(std::string("settings.json: ") + key + ": expected a string");
        return {};
    }
    std::string v = it->get<std::string>();
    bool good = v.size() == length;
    for (unsigned char c : v)
        good = good && ok(c);
    if (!good) {
        Log::error(std::string("settings.json: ") + key + ": expected " + std::to_string(length) +
                   (ok('a') ? " lowercase letters and digits" : " decimal digits"));
        return {};
    }
    return v;
}
bool isDigit(unsigned char c) {
    return std::isdigit(c) != 0;
}
bool isLowerAlnum(unsigned char c) {
    return std::isdigit(c) || (c >= 'a' && c <= 'z');
}

} // namespace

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
        const std::string token = setting(e, "attributionAppToken", 12, isLowerAlnum);
        if (!token.empty()) {
            GameObject* holder = e.createGameObject("Attribution");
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
        const std::string gameId = setting(e, "adGameId", 7, isDigit);
        if (!gameId.empty()) {
            ads->initialize(gameId);
            if (ads->isInitialized()) Log::info("Ad init : " + gameId);
        }
    }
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
