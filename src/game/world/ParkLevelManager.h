#pragma once
#include "engine/core/Math.h"
#include "game/core/LevelManagerMaster.h"
#include "game/world/WorldCamera.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace booster {

class FloatAlarmingVariable;
class GameObject;
class ParkTheme;
class PoolManager;
class ZepBooster;

// The streamed park: rows of blocks across the track, a crate above the centre of each and
// sometimes a cloud, built ahead of the booster from five pools and returned behind it, and the
// world shifted back toward the origin from time to time (pull-back) so that coordinates stay
// small. Run distance = pullbackTotal + booster z.
//
// Nothing is created or destroyed during flight: rows come from the pools (a pool that runs dry
// grows by one clone); a change of the run distance builds every row the track is short of, so
// the park is always built out ahead of the booster, however fast it goes.
class ParkLevelManager : public LevelManagerMaster {
    BOOSTER_KIND(ParkLevelManager, LevelManagerMaster)

    float pullbackTotal = 0;
    float ZStartPoint = 0;
    int minBlocksBack = 2; // rows behind the booster that stay
    int SideBlockPoolSize = 0;
    int CenterBlockPoolSize = 0;  // also the crates, and half the clouds
    int HorizontalBlockCount = 0; // columns; also the basic blocks
    int DeptBlockCount = 0;       // rows built at load, and how far ahead rows reach
    float BlockWidth = 1;         // column and row spacing
    Ref<FloatAlarmingVariable> distanceTravelled;
    int CenterBlock = 0; // index of the centre column
    Ref<ParkTheme> parkTheme;
    float LastBlockZCenter = 0; // z of the newest row; run state kept between loads
    float BackBlockZ = 0;       // back limit of the track; the booster is kept in front of it
    Vec3 vector3Temp{0, 0, 0};
    Ref<GameObject> finishLine;
    Ref<GameObject> OldRecordLine;

    // Subscribes to the run distance; registers the "run" report section.
    void onEnable() override;
    void onDestroy() override;

    // BackBlockZ and pullbackTotal to 0; LastBlockZCenter is kept.
    void clear() override;
    // The selected park theme, then GeneratePlatformBlocks.
    void loadLevel() override;
    void updateLevel() override {}
    void Update() { updateLevel(); }

    void GeneratePlatformBlocks();
    void createPools();
    void SetupStart();
    void SetHorizontalBlockSet(float ZOffset);
    void DistanceChanged(const std::string& parameterName);
    void iterateLevel();
    void returnOldBlocks(float backBlockCenter);
    void returnOldBlocks(std::string_view PoolName, float MaxZ);
    // Shifts the booster, the camera, every pooled object and the marker lines back by the
    // booster's z.
    void pullback() override;
    void pullTheBlocksBack(std::string_view PoolName, float pullback);
    void pullBackTarget(float pullback);
    // Replace the line they made before, if it is still in the scene.
    void createTargetLine();
    void createOldRecordLine();

    PoolManager* pools() const;
    ZepBooster* boosterPlayer() const;
    GameObject* boosterObject() const;

    // Counters since the asset was enabled, for the run report and the benchmark.
    struct RunStats {
        long pullbacks = 0;
        long rowsBuilt = 0;
        float maxAbsZ = 0; // largest |z| of a live pooled object or the booster
        // Largest |x|, |y| or |z| of any pooled object, parked or live, at the row builds and
        // pull-backs so far.
        float maxAbsCoordinate = 0;
    };
    const RunStats& runStats() const { return m_stats; }
    // The "run" report section.
    nlohmann::json runReport() const;

    void visitFields(FieldVisitor& v) override;

    // Limits of the authored tuning, so that a level is built in bounded time and memory: the
    // pools' sizes at load, the columns, the rows ahead and behind, the row spacing and the
    // blocks standing on the track at once (a pool that runs dry grows by one each time).
    static constexpr int maxPoolSize = 4096;
    static constexpr int maxColumns = 64;
    static constexpr int maxRows = 1000;
    static constexpr long maxBlocksOnTrack = 16384;
    static constexpr float maxBlockWidth = 1000;
    static constexpr float maxStartPoint = 100000;
    DataError authoredDataError() const override;

  private:
    bool tuningUsable() const;
    GameObject* placeLine(const Ref<GameObject>& templ, float distance);
    void noteZ(float z);
    // Largest |x|, |y| or |z| of the pooled objects now, parked and live.
    float pooledExtent() const;
    RunStats m_stats;
    WorldCameraLink m_camera;
    int m_reportHandle = 0;
};

} // namespace booster
