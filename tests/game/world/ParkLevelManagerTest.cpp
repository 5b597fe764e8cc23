/*
 * Checks how the level manager lays an endless track from pooled objects. Loading fills the pools
 * and builds the first rows; each change of the booster's distance then builds rows ahead and
 * returns those behind. When the booster gets far from the origin, a pull-back shifts the world to
 * bring it back to z 0, and pullbackTotal keeps the run distance continuous. The tests fly the
 * rocket with flyTo, or call the steps one by one, and compare positions, pool sizes and the run
 * counters. Tuning values and targets are set before load, which reads them.
 */
#include "WorldTestKit.h"

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/BlockPoolController.h"
#include "game/world/FinishLineTrigger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace booster::worldtest {
namespace {

struct LevelFixture : ::testing::Test {
    Engine e;
    Park park{e};
};

// Row zero takes its five blocks from the basic kind. The other nine rows have one centre and four
// side blocks each, so 9 and 36 are live, while the crates count all ten rows.
TEST_F(LevelFixture, LoadBuildsTheFirstRowsAndRowZeroIsAllBasicBlocks) {
    park.load();
    EXPECT_EQ(park.distance->value(), 0);
    EXPECT_EQ(park.lm->LastBlockZCenter, 18); // 10 rows from 0, 2 apart
    const auto basics = park.live("BasicBlocks");
    ASSERT_EQ(basics.size(), 5u);
    for (GameObject* g : basics)
        EXPECT_EQ(g->transform().position().z, 0);
    for (GameObject* g : park.live("CenterBlocks"))
        EXPECT_GT(g->transform().position().z, 0);
    for (GameObject* g : park.live("SideBlocks"))
        EXPECT_GT(g->transform().position().z, 0);
    EXPECT_EQ(park.live("CenterBlocks").size(), 9u);
    EXPECT_EQ(park.live("SideBlocks").size(), 36u);
    EXPECT_EQ(park.live("CollectablesPool").size(), 10u);
}

TEST_F(LevelFixture, PoolsAreFilledFromTheThemeAndOnlyCentreBlocksGetIt) {
    park.load();
    // Free and live objects together: a pull or a return leaves this sum alone, and only a pool
    // that grows changes it.
    auto total = [&](const char* n) { return park.pm->getPool(n)->size() + park.pm->getLivePool(n)->size(); };
    EXPECT_EQ(total("SideBlocks"), 48u);
    EXPECT_EQ(total("CenterBlocks"), 12u);
    EXPECT_EQ(total("CollectablesPool"), 12u);
    EXPECT_EQ(total("Clouds"), 24u);
    EXPECT_EQ(total("BasicBlocks"), 6u); // the fifth pull of a five-element pool grew it by one
    // The theme is what lets a block answer a hit with sound, shake and particles, so side blocks
    // stay without it.
    for (auto& r : *park.pm->getLivePool("CenterBlocks"))
        EXPECT_EQ(dynamic_cast<BlockPoolController*>(r.get())->parkTheme(), park.theme);
    for (auto& r : *park.pm->getLivePool("SideBlocks"))
        EXPECT_EQ(dynamic_cast<BlockPoolController*>(r.get())->parkTheme(), nullptr);
    // Pooled blocks carry a kinematic body without gravity; free ones are parked.
    for (auto& r : *park.pm->getPool("SideBlocks")) {
        GameObject* g = r.get()->GetGameObject();
        EXPECT_EQ(g->transform().position(), Vec3(0, 0, -1000));
        ASSERT_NE(g->getComponent<Rigidbody>(), nullptr);
        EXPECT_TRUE(g->getComponent<Rigidbody>()->isKinematic);
        EXPECT_FALSE(g->getComponent<Rigidbody>()->useGravity);
    }
}

TEST_F(LevelFixture, RowPlacesBlocksByColumnCrateAboveCentreAndCloudInRange) {
    park.load();
    const float w = park.lm->BlockWidth;
    std::map<float, int> cloudsPerRow;
    int rowsWithCloud = 0;
    const int rows = 1000;
    for (int r = 1; r <= rows; ++r) {
        // Far beyond the loaded rows, so the new objects cannot be confused with them. Nothing is
        // returned in this loop, so the pools must grow to serve all 1000 rows.
        const float z = 1000.0f + static_cast<float>(r) * w;
        const std::size_t cloudsBefore = park.live("Clouds").size();
        const std::size_t sideBefore = park.live("SideBlocks").size();
        park.lm->SetHorizontalBlockSet(z);
        const auto sides = park.live("SideBlocks");
        const auto centres = park.live("CenterBlocks");
        ASSERT_EQ(sides.size(), sideBefore + 4);
        std::vector<float> xs{centres.back()->transform().position().x};
        // New objects join the end of the live list, so the entries from sideBefore on are the
        // four of this row, and back() gives the newest centre block, crate or cloud.
        for (std::size_t i = sideBefore; i < sides.size(); ++i) {
            EXPECT_EQ(sides[i]->transform().position().z, z);
            xs.push_back(sides[i]->transform().position().x);
        }
        std::sort(xs.begin(), xs.end());
        // With the width of 2 the columns are -4, -2, 0, 2 and 4. Sorting makes the check
        // independent of the order of the pulls and shows that no column is empty or filled twice.
        EXPECT_EQ(xs, (std::vector<float>{-2 * w, -w, 0, w, 2 * w}));
        const Vec3 c = park.live("CollectablesPool").back()->transform().position();
        EXPECT_EQ(c.x, 0);
        EXPECT_EQ(c.z, z);
        // The height is a whole number from 20 to 39, the upper end included.
        EXPECT_TRUE(c.y >= 20 && c.y <= 39 && c.y == std::floor(c.y)) << c.y;

        const auto clouds = park.live("Clouds");
        const std::size_t added = clouds.size() - cloudsBefore;
        ASSERT_LE(added, 1u);
        if (added) {
            ++rowsWithCloud;
            const Vec3 p = clouds.back()->transform().position();
            EXPECT_GE(p.x, -2.5f * w);
            EXPECT_LE(p.x, 2.5f * w);
            EXPECT_EQ(p.y, 40);
            EXPECT_EQ(p.z, z);
        }
    }
    // About every second row gets a cloud. At even odds the count scatters by about 16 around 500,
    // so the limits of 400 and 600 are more than six times that away and chance will hardly break
    // the test.
    EXPECT_GT(rowsWithCloud, rows * 4 / 10);
    EXPECT_LT(rowsWithCloud, rows * 6 / 10);
}

TEST_F(LevelFixture, CloudTurnsAddUpOverReUses) {
    park.lm->CenterBlockPoolSize = 1; // two clouds
    park.lm->DeptBlockCount = 0;
    park.load();
    GameObject* first = park.pm->getPool("Clouds")->front().get()->GetGameObject();
    EXPECT_EQ(first->transform().position(), Vec3(0, 0, -1000));
    // Hand the clouds out again and again: each hand-out turns a cloud further about its own z by
    // a whole number of degrees from -90 to 89, so its turn is the sum of those steps.
    const Quat start = first->transform().localRotation();
    int total = 0, turns = 0;
    // A row may come without a cloud or use the other one, so far more rows are allowed than the
    // twelve turns that are wanted.
    for (int i = 0; i < 400 && turns < 12; ++i) {
        const Quat before = first->transform().localRotation();
        park.lm->SetHorizontalBlockSet(10.0f + static_cast<float>(i));
        // Works on a copy of the live list, because returning an object changes the list itself.
        // With all clouds back, the next row can hand the first one out again.
        for (auto& r : std::vector<PoolRef>(*park.pm->getLivePool("Clouds")))
            park.pm->returnObject("Clouds", r.get());
        // The turn since the last look, in the cloud's own axes: the old rotation is taken off
        // from the left.
        const Quat step = glm::inverse(before) * first->transform().localRotation();
        // The limit means a turn of about half a degree. One degree gives w of about 0.99996 and
        // still counts; a turn of zero is skipped too, which does no harm as it adds nothing to
        // the sum.
        if (std::fabs(step.w) > 0.99999f) continue; // not handed out this row
        const Vec3 axisZ = step * Vec3(0, 0, 1);
        ASSERT_NEAR(axisZ.z, 1, 1e-4); // about z only
        // For a turn about z alone, z and w of the quaternion are the sine and cosine of half the
        // angle, hence the factor of two.
        const float deg = 2 * std::atan2(step.z, step.w) * math::kRad2Deg;
        const float rounded = std::round(deg);
        ASSERT_NEAR(deg, rounded, 1e-2);
        ASSERT_GE(rounded, -90);
        ASSERT_LE(rounded, 89);
        total += static_cast<int>(rounded);
        ++turns;
    }
    ASSERT_EQ(turns, 12);
    // Turns about the same axis add up, so one turn by the total must give the same rotation. The
    // absolute value is needed because a quaternion and its negative mean the same rotation.
    const Quat expected = start * math::euler(0, 0, static_cast<float>(total));
    EXPECT_NEAR(std::fabs(glm::dot(expected, first->transform().localRotation())), 1, 1e-4);
}

// However far the booster got since the last change (a fast booster, a long frame), the track is
// built out ahead of it in that change, the rows behind go back, and the pools do not grow.
TEST_F(LevelFixture, AJumpBuildsTheWholeTrackAheadAtOnce) {
    // Pools with room for one track: the rows ahead, those kept behind, the one being built, and the
    // one a pool keeps free (it grows when a pull empties it).
    park.lm->SideBlockPoolSize = 15 * (park.lm->HorizontalBlockCount - 1);
    // One block less per row than there are columns, as the centre column has a pool of its own.
    park.lm->CenterBlockPoolSize = 15;
    park.load();
    auto total = [&](const char* n) { return park.pm->getPool(n)->size() + park.pm->getLivePool(n)->size(); };
    const std::size_t sides = total("SideBlocks"), centres = total("CenterBlocks");
    const float w = park.lm->BlockWidth;
    const float depth = w * static_cast<float>(park.lm->DeptBlockCount);
    const float back = w * static_cast<float>(park.lm->minBlocksBack);
    // Flies to 6, 26.5 and 826.5, below the distance of a pull-back. The last jump sends 400 rows
    // through pools with room for 15, so rows must go back while new ones are being built, or the
    // totals checked below would grow.
    for (float jump : {3 * w, 10 * w + 0.5f, 400 * w}) {
        const float at = park.distance->value() + jump;
        park.flyTo(at);
        // The newest row is the first one at or beyond the wanted depth. At 26.5 with a depth of
        // 20 that is 46.5, and the rows stand on even numbers, so the last one is at 48.
        EXPECT_GE(park.lm->LastBlockZCenter, at + depth) << jump;
        EXPECT_LT(park.lm->LastBlockZCenter, at + depth + w) << jump;
        for (const char* n : {"SideBlocks", "CenterBlocks", "CollectablesPool"})
            for (GameObject* g : park.live(n))
                EXPECT_GE(g->transform().position().z, at - back - w) << n << " after a jump of " << jump;
        EXPECT_EQ(total("SideBlocks"), sides) << jump;
        EXPECT_EQ(total("CenterBlocks"), centres) << jump;
    }
    // Equal value: no change alarm, no row.
    const long rows = park.lm->runStats().rowsBuilt;
    park.flyTo(park.distance->value());
    EXPECT_EQ(park.lm->runStats().rowsBuilt, rows);
}

TEST_F(LevelFixture, ObjectsBehindTheLimitAreReturnedAndRowsKeepUp) {
    park.load();
    for (float z = 0; z <= 300; z += 0.5f)
        park.flyTo(z);
    // An object may lag behind this limit by up to one row, which the check below allows for.
    const float limit = 300 - park.lm->BlockWidth * static_cast<float>(park.lm->minBlocksBack);
    for (const char* n : {"SideBlocks", "CenterBlocks", "CollectablesPool", "Clouds", "BasicBlocks"})
        for (GameObject* g : park.live(n))
            EXPECT_GE(g->transform().position().z, limit - park.lm->BlockWidth) << n;
    EXPECT_GE(park.lm->LastBlockZCenter, 300 + park.lm->BlockWidth * 9);
    // Basic blocks are used for row zero only, so after 300 units they must all have gone back.
    EXPECT_TRUE(park.live("BasicBlocks").empty());
}

TEST_F(LevelFixture, BackBlockZRisesOnlyWhenBelowTheReturnedObject) {
    park.lm->DeptBlockCount = 0;
    park.load();
    park.lm->BlockWidth = 2;
    struct Case {
        float back, z, expected;
    };
    // BackBlockZ moves only if it is below the returned object, and then to one width beyond it:
    // 10 with an object at 11 gives 11 + 2 = 13. An equal or smaller z leaves it at 10.
    for (Case c : {Case{10, 10, 10}, Case{10, 11, 13}, Case{10, 4, 10}}) {
        park.lm->BackBlockZ = c.back;
        // No rows were loaded, so this is the only live side block, and the limit of 100 is far
        // enough ahead to return it in each case.
        PoolObject* po = park.pm->pull("SideBlocks");
        po->GetGameObject()->transform().setPosition(Vec3(0, 0, c.z));
        park.lm->returnOldBlocks("SideBlocks", 100);
        EXPECT_EQ(park.lm->BackBlockZ, c.expected) << c.z;
        EXPECT_TRUE(park.pm->getLivePool("SideBlocks")->empty());
    }
}

TEST_F(LevelFixture, ReturningStopsAtTheFirstLiveObjectInRange) {
    park.lm->DeptBlockCount = 0;
    park.load();
    // Pulled first, so it stands at the front of the live list although it is further ahead. In a
    // real flight rows are built with rising z, so the front is the rearmost object and the scan
    // may stop early.
    PoolObject* ahead = park.pm->pull("SideBlocks");
    PoolObject* behind = park.pm->pull("SideBlocks");
    ahead->GetGameObject()->transform().setPosition(Vec3(0, 0, 30));
    behind->GetGameObject()->transform().setPosition(Vec3(0, 0, 5));
    // The front block at 30 is not behind 20, so the scan ends there and the one at 5 stays live.
    // With the limit at 31 both go back.
    park.lm->returnOldBlocks("SideBlocks", 20);
    EXPECT_EQ(park.pm->getLivePool("SideBlocks")->size(), 2u);
    park.lm->returnOldBlocks("SideBlocks", 31);
    EXPECT_TRUE(park.pm->getLivePool("SideBlocks")->empty());
}

TEST_F(LevelFixture, PullBackKeepsEverythingInPlaceRelativeToTheBooster) {
    // Both marker lines lie beyond the flight of about 1000 units, so neither has been reached or
    // removed when the pull-back comes.
    park.nextTarget->FloatVariableValueBase = 5000;
    park.record->FloatVariableValueBase = 1500;
    park.load();
    GameObject* cam = e.createGameObject("Main Camera");
    cam->setTag("MainCamera");
    auto* camera = cam->addComponent<WorldRecordingCamera>();
    cam->transform().setPosition(Vec3(0, 5, -10));

    for (float z = 0; z <= 1000; z += 0.75f)
        park.flyTo(z);
    // Everything relative to the booster just before the pull-back.
    const float rz = 1000.5f;
    Vec3 p = park.rocket->transform().position();
    p.z = rz;
    // The rocket is moved through its transform and not with flyTo, so no distance change is
    // raised and the pull-back below is the only one.
    park.rocket->transform().setPosition(p);
    // Live objects move with the world; parked ones stay where they are (they are placed anew when
    // handed out).
    std::vector<std::pair<GameObject*, float>> rel;
    std::vector<std::pair<GameObject*, Vec3>> parked;
    for (const char* n : {"SideBlocks", "CenterBlocks", "CollectablesPool", "Clouds", "BasicBlocks"}) {
        for (auto& r : *park.pm->getLivePool(n))
            rel.push_back(
                {r.get()->GetGameObject(), r.get()->GetGameObject()->transform().position().z - rz});
        for (auto& r : *park.pm->getPool(n))
            parked.push_back({r.get()->GetGameObject(), r.get()->GetGameObject()->transform().position()});
    }
    ASSERT_FALSE(parked.empty());
    GameObject* line = park.lm->finishLine.get();
    GameObject* recordLine = park.lm->OldRecordLine.get();
    ASSERT_TRUE(line && recordLine);
    const float lineRel = line->transform().position().z - rz;
    const float recordRel = recordLine->transform().position().z - rz;
    const float before = park.runDistance();
    const float total = park.lm->pullbackTotal;
    const float last = park.lm->LastBlockZCenter, back = park.lm->BackBlockZ;

    park.lm->pullback();

    EXPECT_EQ(park.rocketZ(), 0);
    EXPECT_FLOAT_EQ(park.lm->pullbackTotal, total + rz);
    // The booster's z falls by 1000.5 and pullbackTotal rises by as much, so the player sees no
    // jump in the distance.
    EXPECT_FLOAT_EQ(park.runDistance(), before);
    // The row markers must shift with the world. If they stayed, the next row would be expected
    // about 1000 units too far ahead and the track would have a gap.
    EXPECT_FLOAT_EQ(park.lm->LastBlockZCenter, last - rz);
    EXPECT_FLOAT_EQ(park.lm->BackBlockZ, back - rz);
    for (auto& [g, d] : rel)
        EXPECT_NEAR(g->transform().position().z, d, 1e-3);
    for (auto& [g, q] : parked)
        EXPECT_EQ(g->transform().position(), q);
    EXPECT_NEAR(line->transform().position().z, lineRel, 1e-3);
    EXPECT_NEAR(recordLine->transform().position().z, recordRel, 1e-3);
    EXPECT_EQ(line->transform().position().x, 0);
    // The camera is told once, with the amount of the shift, so that it can follow without a
    // visible jump.
    ASSERT_EQ(camera->pullBacks.size(), 1u);
    EXPECT_FLOAT_EQ(camera->pullBacks[0], rz);
    EXPECT_EQ(park.lm->runStats().pullbacks, 1);
}

TEST_F(LevelFixture, LongFlightStaysSmallAndContinuous) {
    park.load();
    const float track = park.lm->BlockWidth * static_cast<float>(park.lm->DeptBlockCount);
    float previous = 0;
    // 20000 steps of 0.7 make 14000 units. A pull-back comes about every 1000, after some 1429
    // steps, which gives 13 of them.
    for (int step = 1; step <= 20000; ++step) {
        park.flyTo(park.rocketZ() + 0.7f);
        const float d = park.runDistance();
        // The distance must grow by one step each time, also across a pull-back; the tolerance
        // covers float rounding near 1000.
        ASSERT_NEAR(d - previous, 0.7f, 0.01f) << step;
        previous = d;
    }
    EXPECT_GE(park.lm->runStats().pullbacks, 13);
    // The newest row stands at most one row beyond the track ahead of the last change before a
    // pull-back.
    const float bound = 1000 + 0.7f + track + park.lm->BlockWidth;
    EXPECT_LT(park.lm->runStats().maxAbsZ, bound);
    for (const char* n : {"SideBlocks", "CenterBlocks", "CollectablesPool", "Clouds"})
        for (GameObject* g : park.live(n))
            EXPECT_LT(g->transform().position().z, bound);
    // Parked objects too: the basic blocks, parked after the first row, used to be carried back at
    // every pull-back, without limit.
    float extent = 0;
    for (const char* n : {"SideBlocks", "CenterBlocks", "CollectablesPool", "Clouds", "BasicBlocks"})
        for (PoolList* l : {park.pm->getLivePool(n), park.pm->getPool(n)})
            for (auto& r : *l) {
                const Vec3 q = r.get()->GetGameObject()->transform().position();
                extent = std::max({extent, std::fabs(q.x), std::fabs(q.y), std::fabs(q.z)});
            }
    EXPECT_LT(extent, bound);
    // The counter keeps the greatest value of the whole run, so it may exceed what is measured now
    // but not fall below it.
    EXPECT_GE(park.lm->runStats().maxAbsCoordinate, extent);
    EXPECT_LT(park.lm->runStats().maxAbsCoordinate, bound);
}

TEST_F(LevelFixture, NoTargetLineForTargetZero) {
    // A target of zero means that there is no target, so no line may stand at the start, where it
    // would fire at once.
    park.nextTarget->FloatVariableValueBase = 0;
    park.load();
    EXPECT_FALSE(park.lm->finishLine);
    EXPECT_FALSE(park.lm->OldRecordLine);
}

TEST_F(LevelFixture, TargetLineFiresOnceWhenReachedAndIsRemoved) {
    park.nextTarget->FloatVariableValueBase = 40;
    park.load();
    GameObject* line = park.lm->finishLine.get();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->transform().position(), Vec3(0, 3, 40));
    // The pointer is good for asking destroyed() until the next frame; the reference shows when
    // the object is really gone.
    Ref<GameObject> lineRef(line);
    park.flyTo(39.9f);
    EXPECT_FALSE(line->destroyed());
    park.flyTo(40);
    // The line is marked as destroyed within the same distance change and disappears in the next
    // frame.
    EXPECT_TRUE(line->destroyed());
    e.frame(1.0 / 60);
    EXPECT_FALSE(lineRef);
    // Further changes beyond the target must cope with the line being gone.
    park.flyTo(41);
    park.flyTo(60);
}

TEST_F(LevelFixture, ReloadThroughTheThemeReplacesTheMarkerLines) {
    park.nextTarget->FloatVariableValueBase = 400;
    park.record->FloatVariableValueBase = 300;
    park.load();
    Ref<GameObject> firstLine(park.lm->finishLine.get()), firstRecord(park.lm->OldRecordLine.get());
    for (float z = 0; z < 100; z += 1)
        park.flyTo(z);
    // Pulls back first, so the reload starts from a shifted world and not from a fresh one.
    park.lm->pullback();
    park.lm->loadLevel();
    // Lets the old lines go before the triggers are counted.
    e.frame(1.0 / 60);
    EXPECT_FALSE(firstLine);
    EXPECT_FALSE(firstRecord);
    ASSERT_TRUE(park.lm->finishLine);
    // A line stands at its run distance less what has been pulled back, so this holds whatever the
    // reload does to pullbackTotal.
    EXPECT_FLOAT_EQ(park.lm->finishLine->transform().position().z, 400 - park.lm->pullbackTotal);
    std::vector<FinishLineTrigger*> lines;
    e.findObjectsOfType(lines);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(LevelFixture, UnusableTuningIsRefusedWithoutBuilding) {
    // Rows of width zero would all stand on the same spot and the track would never get ahead of
    // the booster.
    park.lm->BlockWidth = 0;
    LogCapture log;
    park.load();
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    // The refusal comes before the pools are made, so no half-built level is left behind.
    EXPECT_FALSE(park.pm->hasTables());
}

TEST_F(LevelFixture, RunReportHasTheKeys) {
    park.load();
    for (float z = 0; z < 50; z += 1)
        park.flyTo(z);
    const nlohmann::json all = ReportSections::of(e).collect();
    ASSERT_TRUE(all.contains("run"));
    const nlohmann::json& run = all["run"];
    for (const char* k : {"distance", "pickedUp", "tankLoad", "velocity", "altitude", "pullbacks",
                          "pullbackTotal", "maxAbsZ", "maxAbsCoordinate", "rowsBuilt", "pools"})
        EXPECT_TRUE(run.contains(k)) << k;
    // The flight ends at 49 without a pull-back, so the run distance equals the rocket's z.
    EXPECT_EQ(run["distance"], 49);
    EXPECT_EQ(run["rowsBuilt"], park.lm->runStats().rowsBuilt);
    ASSERT_TRUE(run["pools"].contains("SideBlocks"));
    // The reported counts must match the lists of the pool manager at the time of the report.
    EXPECT_EQ(run["pools"]["SideBlocks"]["live"], park.live("SideBlocks").size());
    EXPECT_EQ(run["pools"]["SideBlocks"]["free"], park.pm->getPool("SideBlocks")->size());
}

} // namespace
} // namespace booster::worldtest
