#pragma once
// The player fixture in a menu-like scene: a Master (kept from starting its services) pointing at
// the fixture's game manager, recording outside services, a 1080x1920 screen, and small templates
// for the list window, the grid panel and their entries.
#include "fakes/RecordingServices.h"
#include "game/core/Master.h"
#include "game/core/PlayerFixture.h"

#include <string>

namespace booster::testing {

class MenuFixture : public PlayerFixture {
  protected:
    fakes::AllServices* services = nullptr;
    GameObject* masterObject = nullptr;

    void SetUp() override {
        PlayerFixture::SetUp();
        e.setScreenSize(1080, 1920);
        services = new fakes::AllServices(e);
        enableAll();
        masterObject = e.createGameObject("Master");
        auto* m = masterObject->addComponent<Master>();
        m->gameMaster = gm;
        m->setEnabled(false); // found by the screens; starts no services
    }
    void TearDown() override {
        delete services;
        PlayerFixture::TearDown();
    }
    void frame() { e.frame(1.0 / 60); }

    // A template whose root is a W x H rectangle anchored at its parent's centre, with the given
    // components after the RectTransform.
    GameObject* entryTemplate(const std::string& name, float w, float h, nlohmann::json components,
                              nlohmann::json children = nlohmann::json::array()) {
        nlohmann::json comps = nlohmann::json::array({{{"kind", "RectTransform"},
                                                       {"anchorMin", {0.5, 0.5}},
                                                       {"anchorMax", {0.5, 0.5}},
                                                       {"sizeDelta", {w, h}}}});
        for (auto& c : components)
            comps.push_back(c);
        return e.assets().addTemplate(name, {{"name", name}, {"components", comps}, {"children", children}},
                                      "fixture");
    }

    // A list window: the root holds the window component, "Content" is a W x H rectangle with its
    // lower-left corner at the window's centre.
    GameObject* windowTemplate(const std::string& name, nlohmann::json window, float w, float h) {
        window["container"] = "Content";
        nlohmann::json content = nlohmann::json::parse(R"({"name": "Content", "components": [
            {"kind": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0, 0]}]})");
        content["components"][0]["sizeDelta"] = {w, h};
        nlohmann::json tree = {{"name", name},
                               {"components", nlohmann::json::array({window})},
                               {"children", nlohmann::json::array({content})}};
        return e.assets().addTemplate(name, tree, "fixture");
    }

    // More rocket skins in the catalogue (after the fixture's own), `earned` of them earned.
    void addRocketSkins(int count, int earned) {
        for (int i = 0; i < count; ++i) {
            auto* p = prop<RocketSkin>(("RocketExtra" + std::to_string(i)).c_str(),
                                       1000.0f + static_cast<float>(i));
            player->_Data_Props.emplace_back(p);
            if (i < earned) player->_Data_EarnedProps.emplace_back(p);
        }
    }
};

} // namespace booster::testing
