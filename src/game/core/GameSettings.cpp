/*
 * Reads and writes the options as JSON and answers queries on the settings registered with the
 * engine. Loading is all or nothing: values are gathered in a local copy that replaces the object
 * only when every known member present is valid, so a bad file leaves the defaults set at the
 * start. Saving hands the finished text to the save-file writer and, once that succeeds, asks the
 * persist service, if there is one, to keep it.
 */
#include "game/core/GameSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TextFile.h"
#include "engine/services/PersistService.h"
#include "game/core/save/SaveFile.h"

#include <nlohmann/json.hpp>

namespace booster {

bool GameSettings::load(const std::string& path) {
    *this = GameSettings{};
    std::string text;
    const TextFileRead r = readTextFile(path, 64u << 10, text);
    // Tested before read() so that a missing file returns without the warning other read failures
    // get.
    if (r.status == TextFileRead::Status::Missing) return false;
    std::string problem;
    if (!r.read()) {
        Log::warning(path + ": " + r.error + "; the settings are at their defaults");
        return false;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value instead of a
    // throw.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded())
        problem = "not JSON";
    else if (!j.is_object())
        problem = "expected an object";
    GameSettings read;
    for (auto [name, target] : {std::pair<const char*, bool*>{"vibration", &read.vibration},
                                {"cameraShake", &read.cameraShake},
                                {"fullscreen", &read.fullscreen},
                                {"ghost", &read.ghost}}) {
        // With a problem set, j may not be an object, so no member is looked up and the first
        // problem is the one reported: {"vibration": 1, "ghost": "x"} names only /vibration.
        if (!problem.empty()) break;
        auto it = j.find(name);
        if (it == j.end()) continue;
        if (!it->is_boolean()) {
            problem = std::string("/") + name + ": expected true or false";
            break;
        }
        *target = it->get<bool>();
    }
    for (auto [name, target] : {std::pair<const char*, std::string*>{"leaderboard", &read.leaderboard},
                                {"playerName", &read.playerName}}) {
        if (!problem.empty()) break;
        auto it = j.find(name);
        if (it == j.end()) continue;
        if (!it->is_string()) {
            problem = std::string("/") + name + ": expected a string";
            break;
        }
        *target = it->get<std::string>();
    }
    if (problem.empty())
        if (auto it = j.find("sceneResolution"); it != j.end())
            if (!it->is_string() || !fromName(it->get<std::string>(), read.sceneResolution))
                problem = "/sceneResolution: expected \"auto\", \"full\" or \"low\"";
    if (!problem.empty()) {
        Log::warning(path + ": " + problem + "; the settings are back at their defaults");
        return false;
    }
    *this = read;
    return true;
}

bool GameSettings::save(const std::string& path) const {
    nlohmann::json j = {{"vibration", vibration},
                        {"cameraShake", cameraShake},
                        {"fullscreen", fullscreen},
                        {"ghost", ghost},
                        {"sceneResolution", nameOf(sceneResolution)}};
    // When the member is left out, load() keeps its empty default, so an empty string survives the
    // round trip.
    if (!leaderboard.empty()) j["leaderboard"] = leaderboard;
    if (!playerName.empty()) j["playerName"] = playerName;
    const std::string text = j.dump(2) + "\n";
    std::string error;
    if (!save::writeSaveFileAtomically(path, std::vector<std::uint8_t>(text.begin(), text.end()), error)) {
        Log::warning("cannot write the settings " + path + ": " + error);
        return false;
    }
    // A browser's storage keeps the file once it is told.
    if (Engine* e = Engine::instance())
        if (PersistService* p = e->service<PersistService>()) p->persist();
    return true;
}

std::string GameSettings::defaultPath() {
    return Engine::get().persistentDataPath() + "/" + FileName;
}

GameSettings* GameSettings::current() {
    Engine* e = Engine::instance();
    return e ? e->service<GameSettings>() : nullptr;
}

bool GameSettings::vibrationOn() {
    const GameSettings* s = current();
    // The fallback has to match the member's default in the class; the same holds for ghostOn()
    // and cameraShakeOn().
    return !s || s->vibration;
}

bool GameSettings::ghostOn() {
    const GameSettings* s = current();
    return !s || s->ghost;
}

bool GameSettings::cameraShakeOn() {
    const GameSettings* s = current();
    return !s || s->cameraShake;
}

const char* GameSettings::nameOf(SceneResolution r) {
    switch (r) {
    case SceneResolution::Full:
        return "full";
    case SceneResolution::Low:
        return "low";
    case SceneResolution::Auto:
        break;
    }
    // Auto and any value outside the enum end here, so the result is never null.
    return "auto";
}

bool GameSettings::fromName(const std::string& name, SceneResolution& out) {
    // Comparing through nameOf() keeps one spelling for both directions. The match is exact: "Low"
    // finds nothing and leaves out untouched. A new resolution must be added to this list too.
    for (SceneResolution r : {SceneResolution::Auto, SceneResolution::Full, SceneResolution::Low})
        if (name == nameOf(r)) {
            out = r;
            return true;
        }
    return false;
}

} // namespace booster
