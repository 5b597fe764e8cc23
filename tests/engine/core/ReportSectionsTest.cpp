// The run report's sections: keys added to other subsystems' sections.
#include "engine/core/Engine.h"
#include "engine/core/Report.h"

#include <gtest/gtest.h>

namespace booster {
namespace {

TEST(ReportSections, AddedKeysJoinTheirSectionsWhoeverOwnsThem) {
    Engine e;
    ReportSections& r = ReportSections::of(e);
    r.add("flight", [] { return nlohmann::json{{"boosts", 3}, {"frames", 1}}; });
    const int meter = r.addKeys("meter", [] {
        return nlohmann::json{{"flight", {{"frames", 40}, {"offscreen", 2}}},
                              {"settlement", {{"seconds", 9}}}};
    });
    // A section re-registered later (an owner keeping its last state) keeps the added keys.
    r.add("flight", [] { return nlohmann::json{{"boosts", 4}}; });

    nlohmann::json out = r.collect();
    EXPECT_EQ(out["flight"], (nlohmann::json{{"boosts", 4}, {"frames", 40}, {"offscreen", 2}}));
    EXPECT_EQ(out["settlement"], (nlohmann::json{{"seconds", 9}})) << "a section nobody owns is made";

    // Registering under the same name replaces the contributor; removing it takes its keys away.
    r.addKeys("meter", [] { return nlohmann::json{{"flight", {{"offscreen", 5}}}}; });
    out = r.collect();
    EXPECT_EQ(out["flight"]["offscreen"], 5);
    EXPECT_FALSE(out.contains("settlement"));
    r.remove(meter);
    EXPECT_EQ(r.collect()["flight"], (nlohmann::json{{"boosts", 4}}));
}

} // namespace
} // namespace booster
