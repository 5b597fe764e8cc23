// The daily flight lets everyone fly their own rocket, flame and pad: in the shipped data they must
// differ in looks only, or the board would rank the skins instead of the flying.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <string>

namespace booster {
namespace {

using nlohmann::json;

json readData(const std::string& rel) {
    std::ifstream in(std::string(BOOSTER_SOURCE_DIR "/data/") + rel);
    return json::parse(in);
}

// The components of a template tree that take part in the flight, with their object paths.
json flightParts(const json& node, const std::string& path = "") {
    static const std::set<std::string> kinds = {"Rigidbody",       "BoxCollider",        "SphereCollider",
                                                "CapsuleCollider", "PlayerControlsTest", "PitchTrim"};
    json parts = json::array();
    const std::string here = path + "/" + node.value("name", std::string());
    for (const json& c : node.value("components", json::array()))
        if (kinds.count(c.value("kind", std::string()))) {
            json named = c;
            named["at"] =
                here.substr(here.find('/', 1) == std::string::npos ? here.size() : here.find('/', 1));
            named["position"] = node.value("position", json());
            parts.push_back(named);
        }
    for (const json& child : node.value("children", json::array()))
        for (const json& p : flightParts(child, here))
            parts.push_back(p);
    return parts;
}

std::string templateOf(const json& prop) {
    const std::string t = prop.value("prefab", std::string());
    return t.rfind("template:", 0) == 0 ? t.substr(9) : std::string();
}

TEST(DailyFairness, RocketsFlamesAndPadsDifferOnlyInLooks) {
    const json props = readData("assets/props.json");
    json rocketParts;
    std::string firstRocket;
    std::set<std::string> eventKinds;
    for (const json& e : readData("assets/feedback.json"))
        eventKinds.insert(e["name"].get<std::string>() + "=" + e["kind"].get<std::string>());
    for (const json& prop : props) {
        const std::string kind = prop["kind"], name = prop["name"];
        if (kind == "ParkTheme") continue; // the daily flight flies the day's park, not the player's
        const json tree = readData("templates/" + templateOf(prop) + ".json");
        const json parts = flightParts(tree);
        if (kind == "RocketSkin") {
            if (firstRocket.empty()) firstRocket = name, rocketParts = parts;
            EXPECT_EQ(parts, rocketParts) << name << " flies unlike " << firstRocket;
            EXPECT_FALSE(parts.empty()) << name;
        } else {
            EXPECT_TRUE(parts.empty()) << name << " has a body or a collider: " << parts.dump();
        }
        // A flame's boost and fail actions are sound, vibration and messages, nothing that pays or pushes.
        for (const char* list : {"TriggerEvents", "FailEvents"})
            for (const json& ref : prop.value(list, json::array())) {
                const std::string n = ref.get<std::string>().substr(1);
                bool harmless = false;
                for (const char* k : {"=PlaySoundEvent", "=VibrationEvent", "=ShowMessage"})
                    harmless = harmless || eventKinds.count(n + k);
                EXPECT_TRUE(harmless) << name << "'s " << list << " runs " << n;
            }
    }
    EXPECT_FALSE(firstRocket.empty());
}

} // namespace
} // namespace booster
