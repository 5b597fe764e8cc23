#pragma once
// Shared helpers of the save-file tests: fixture files, the reference values written next to
// them, and a comparison of a decoded document against those values.

#include "game/core/save/NrbfReader.h"
#include "game/core/save/SaveDocument.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace booster::save::test {

inline std::filesystem::path fixtureDir() {
    return std::filesystem::path(BOOSTER_SOURCE_DIR) / "tests/data/nrbf";
}

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The graphs the runtime wrote, each as NAME.dat with its values in NAME.json.
inline const std::vector<std::string>& saveFixtureNames() {
    static const std::vector<std::string> names = {"default_player",    "shared_props",  "empty_lists",
                                                   "nulls_and_padding", "mixed_numbers", "long_names",
                                                   "types_when_needed", "trailing_bytes"};
    return names;
}

// A temporary folder removed at the end of the test.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        auto base = std::filesystem::temp_directory_path();
        for (int n = 0;; ++n) {
            path = base /
                   ("booster_save_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                    "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "_" + std::to_string(n));
            if (std::filesystem::create_directory(path)) break;
        }
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// No id of the stream names two records: the runtime's writer keeps library and object ids apart,
// and a decoder with one table of record ids rejects a stream that does not.
inline void expectNoIdUsedTwice(const std::vector<std::uint8_t>& bytes, const std::string& what) {
    nrbf::ReadOptions options; // the list counters of streams written without member types
    options.untypedPrimitive = [](std::string_view cls,
                                  std::string_view member) -> std::optional<nrbf::PrimitiveType> {
        if (cls.rfind("System.Collections.Generic.List`1", 0) == 0 &&
            (member == "_size" || member == "_version"))
            return nrbf::PrimitiveType::Int32;
        return std::nullopt;
    };
    std::string err;
    auto g = nrbf::readGraph(bytes.data(), bytes.size(), err, options);
    ASSERT_TRUE(g) << what << ": " << err;
    for (std::int32_t id : g->idsSharedWithALibrary())
        ADD_FAILURE() << what << ": id " << id << " names a library and an object";
}

inline float jsonFloat(const nlohmann::json& j) {
    if (j.is_string()) {
        const auto s = j.get<std::string>();
        if (s == "NaN") return std::nanf("");
        if (s == "Infinity") return INFINITY;
        if (s == "-Infinity") return -INFINITY;
    }
    return static_cast<float>(j.get<double>());
}

inline bool sameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// Checks `doc` against the JSON the reference tool writes: per list the counted slots (null or
// an asset with its class and fields) and the sound options. Assets with the same "ref" must be
// the same entry of the document's table, and different refs different entries.
inline void expectDocumentMatches(const SaveDocument& doc, const nlohmann::json& expected) {
    std::map<int, std::size_t> assetOfRef;
    std::map<std::size_t, int> refOfAsset;
    for (std::size_t k = 0; k < saveListCount; ++k) {
        const auto which = static_cast<SaveList>(k);
        const std::string name = saveListMemberName(which);
        SCOPED_TRACE(name);
        const auto& want = expected.at("lists").at(name);
        const auto& got = doc.list(which);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE("slot " + std::to_string(i));
            const auto& w = want[i];
            if (w.is_null()) {
                EXPECT_EQ(got[i], SaveDocument::nullEntry);
                continue;
            }
            const SaveAsset* a = doc.at(got[i]);
            ASSERT_NE(a, nullptr);
            const int ref = w.at("ref").get<int>();
            auto [it, fresh] = assetOfRef.emplace(ref, got[i]);
            EXPECT_EQ(it->second, got[i]) << "one object of the graph became several entries";
            auto [rit, rfresh] = refOfAsset.emplace(got[i], ref);
            EXPECT_EQ(rit->second, ref) << "distinct objects of the graph became one entry";
            const std::string cls = w.at("class").get<std::string>();
            if (const auto* v = std::get_if<VariableEntry>(a)) {
                EXPECT_EQ(v->className, cls);
                EXPECT_EQ(v->name, w.at("name").get<std::string>());
                EXPECT_TRUE(sameFloat(v->value, jsonFloat(w.at("value"))))
                    << v->value << " vs " << w.at("value").dump();
            } else if (const auto* at = std::get_if<AttributeEntry>(a)) {
                EXPECT_EQ(at->className, cls);
                EXPECT_EQ(at->name, w.at("name").get<std::string>());
                EXPECT_TRUE(sameFloat(at->value, jsonFloat(w.at("value"))));
                EXPECT_EQ(at->step, w.at("step").get<std::int32_t>());
            } else {
                const auto& p = std::get<PropEntry>(*a);
                EXPECT_EQ(p.className, cls);
                EXPECT_EQ(p.name, w.at("name").get<std::string>());
                EXPECT_EQ(p.seen, w.at("seen").get<bool>());
            }
        }
    }
    const auto& o = expected.at("sOptions");
    if (o.is_null()) {
        EXPECT_FALSE(doc.sOptions.has_value());
    } else {
        ASSERT_TRUE(doc.sOptions.has_value());
        EXPECT_TRUE(sameFloat(doc.sOptions->SFXMultiplier, jsonFloat(o.at("SFXMultiplier"))));
        EXPECT_TRUE(sameFloat(doc.sOptions->MusicMultiplier, jsonFloat(o.at("MusicMultiplier"))));
        EXPECT_EQ(doc.sOptions->isSFXMute, o.at("isSFXMute").get<bool>());
        EXPECT_EQ(doc.sOptions->isMusicMute, o.at("isMusicMute").get<bool>());
    }
}

// A player like the game's default one: 15 variables, the four attributes, 20 props of which
// three are selected and five earned (sharing entries with the catalogue), and sound options.
inline SaveDocument defaultPlayerDocument() {
    SaveDocument d;
    for (const char* n : {"ID_MaxSpeed", "ID_BaseBoostPower", "ID_BaseTankMax", "ID_PullBackDistance"})
        d._Data_Base.push_back(d.add(VariableEntry{"FloatVariable", 10.5f, n}));
    d._Data_Idle.push_back(d.add(VariableEntry{"FloatVariable", 1234.5f, "Idle_TotalPoints"}));
    d._Data_Idle.push_back(
        d.add(VariableEntry{"FloatAlarmingVariable", 456.25f, "Idle_LastReachedDistance"}));
    d._Data_Idle.push_back(d.add(VariableEntry{"FloatVariable", 500.f, "Idle_NextTargetDistance"}));
    d._Data_Idle.push_back(d.add(VariableEntry{"FloatAlarmingVariable", 88.125f, "Idle_MaxVelocity"}));
    float x = 0;
    for (const char* n : {"CurrentDistance", "CurrentBoostPower", "CurrentPickedUp", "CurrentTankLoad",
                          "CurrentVelocity", "CurrentTankMax", "CurrentAlt"})
        d._Data_Realtime.push_back(d.add(VariableEntry{"FloatAlarmingVariable", x += 0.1f, n}));
    d._Data_Attributes.push_back(d.add(AttributeEntry{"AirSupport", "AirSupport", 1.2f, 3}));
    d._Data_Attributes.push_back(d.add(AttributeEntry{"BoosterPower", "BoosterPower", 14.5f, 5}));
    d._Data_Attributes.push_back(d.add(AttributeEntry{"BoosterTank", "BoosterTank", 4.f, 2}));
    d._Data_Attributes.push_back(d.add(AttributeEntry{"LaunchPad", "BoosterLaunchPad", 1.5f, 1}));
    const char* looks[] = {"Default", "Flame", "Chrome", "Candy", "Neon"};
    std::map<std::string, std::size_t> byName;
    for (const char* kind : {"BoosterSkin", "RocketSkin", "LaunchpadTheme", "ParkTheme"})
        for (int i = 0; i < 5; ++i) {
            std::string name = std::string(kind) + "_" + looks[i];
            byName[name] = d.add(PropEntry{kind, i < 2, name});
            d._Data_Props.push_back(byName[name]);
        }
    for (const char* n : {"RocketSkin_Default", "BoosterSkin_Flame", "ParkTheme_Default"})
        d._Data_SelectedProps.push_back(byName.at(n));
    for (const char* n : {"RocketSkin_Default", "BoosterSkin_Default", "ParkTheme_Default",
                          "BoosterSkin_Flame", "LaunchpadTheme_Candy"})
        d._Data_EarnedProps.push_back(byName.at(n));
    d.sOptions = SoundOptionsEntry{0.8f, 0.35f, false, true};
    return d;
}

// A path quoted for the shell.
inline std::string quoted(const std::filesystem::path& p) {
    std::string s = "'";
    for (char c : p.string())
        s += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return s + "'";
}

// Runs the game headless on `dataDir` with more arguments; the run's report (null when unreadable).
inline nlohmann::json runBooster(const std::filesystem::path& dataDir, const std::string& args) {
    const std::filesystem::path report =
        dataDir.parent_path() / (dataDir.filename().string() + "-report.json");
    const std::string cmd = std::string(BOOSTER_BINARY) + " --headless --data-dir " + quoted(dataDir) + " " +
                            args + " --report " + quoted(report) + " 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(report);
    std::stringstream ss;
    ss << in.rdbuf();
    std::filesystem::remove(report);
    return nlohmann::json::parse(ss.str(), nullptr, false);
}

} // namespace booster::save::test
