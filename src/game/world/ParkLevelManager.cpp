/*
 * Lays an open-ended track out of pooled objects and keeps it around the booster. loadLevel checks
 * theme, pools and tuning, fills the pools and lays the first rows; later changes of
 * distanceTravelled arrive in DistanceChanged, which adds rows ahead, returns those left behind
 * and fires the target line when it is reached. pullback shifts booster, camera, live objects and
 * lines back by the booster's z and adds that amount to pullbackTotal. Track z is therefore the
 * distance minus pullbackTotal, and code that places or compares by distance has to subtract it.
 */
#include "game/world/ParkLevelManager.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "game/core/FloatVariable.h"
#include "game/core/PropBase.h"
#include "game/core/ZepBooster.h"
#include "game/feedback/PoolManager.h"
#include "game/world/BarrierBlockHolder.h"
#include "game/world/BlockPoolController.h"
#include "game/world/CloudBase.h"
#include "game/world/Collectables.h"
#include "game/world/FinishLineTrigger.h"
#include "game/world/WorldCamera.h"

#include <algorithm>
#include <cmath>

namespace booster {

BOOSTER_DEFINE_KIND_AS(ParkLevelManager, "ZepBoosterLM")

namespace {
constexpr std::string_view kSideBlocks = "SideBlocks";
constexpr std::string_view kCenterBlocks = "CenterBlocks";
constexpr std::string_view kBasicBlocks = "BasicBlocks";
constexpr std::string_view kCollectables = "CollectablesPool";
constexpr std::string_view kClouds = "Clouds";
// The order in which the pools are returned and pulled back.
constexpr std::string_view kPoolOrder[] = {kSideBlocks, kCenterBlocks, kCollectables, kClouds, kBasicBlocks};

// An object without a GameObject counts as lying at z 0, so returnOldBlocks hands it back once the
// back limit is above 0.
float zOf(PoolObject* po) {
    GameObject* g = po->GetGameObject();
    return g ? g->transform().localPosition().z : 0.0f;
}
void setPos(PoolObject* po, const Vec3& p) {
    if (GameObject* g = po->GetGameObject()) g->transform().setLocalPosition(p);
}
} // namespace

void ParkLevelManager::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "pullbackTotal", pullbackTotal);
    field(v, "ZStartPoint", ZStartPoint);
    field(v, "minBlocksBack", minBlocksBack);
    field(v, "SideBlockPoolSize", SideBlockPoolSize);
    field(v, "CenterBlockPoolSize", CenterBlockPoolSize);
    field(v, "HorizontalBlockCount", HorizontalBlockCount);
    field(v, "DeptBlockCount", DeptBlockCount);
    field(v, "BlockWidth", BlockWidth);
    field(v, "distanceTravelled", distanceTravelled);
    field(v, "CenterBlock", CenterBlock);
    field(v, "parkTheme", parkTheme);
    field(v, "LastBlockZCenter", LastBlockZCenter);
    field(v, "BackBlockZ", BackBlockZ);
    field(v, "vector3Temp", vector3Temp);
}

PoolManager* ParkLevelManager::pools() const {
    return poolManager.as<PoolManager>();
}

ZepBooster* ParkLevelManager::boosterPlayer() const {
    return dynamic_cast<ZepBooster*>(player.get());
}

GameObject* ParkLevelManager::boosterObject() const {
    PlayerMaster* p = player.get();
    return p ? p->getMainObject() : nullptr;
}

void ParkLevelManager::onEnable() {
    vector3Temp = Vec3(0, 0, 0);
    if (FloatAlarmingVariable* d = distanceTravelled.get())
        d->subscribe(this, &ParkLevelManager::DistanceChanged);
    m_reportHandle = ReportSections::of(engine()).add("run", [this] { return runReport(); });
}

void ParkLevelManager::onDestroy() {
    if (FloatAlarmingVariable* d = distanceTravelled.get())
        d->unsubscribe(this, &ParkLevelManager::DistanceChanged);
    // A report written after shut-down gets the final state, not a reference to this asset.
    if (m_reportHandle) {
        nlohmann::json last = runReport();
        ReportSections::of(engine()).add("run", [last] { return last; });
        m_reportHandle = 0;
    }
}

// SetupStart lays its rows from ZStartPoint without looking at pullbackTotal, so the offset has to
// be 0 by then for distance and track z to agree. LastBlockZCenter is not touched here; SetupStart
// writes it with each row it lays.
void ParkLevelManager::clear() {
    BackBlockZ = 0;
    pullbackTotal = 0;
}

// The three checks come before createPools, which is what empties the pools, so a refused load
// leaves the pools as they were.
void ParkLevelManager::loadLevel() {
    PlayerMaster* p = player.get();
    parkTheme = p ? dynamic_cast<ParkTheme*>(p->getSelectedPropOfType(ParkTheme::staticKind())) : nullptr;
    if (!parkTheme) {
        Log::error("level manager: no park theme selected, the level is not built");
        return;
    }
    if (!pools()) {
        Log::error("level manager: no pool manager, the level is not built");
        return;
    }
    if (!tuningUsable()) return;
    GeneratePlatformBlocks();
}

Object::DataError ParkLevelManager::authoredDataError() const {
    auto count = [](const char* field, int v, int lo, int hi) -> DataError {
        if (v >= lo && v <= hi) return {};
        return {field, "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                           ", got " + std::to_string(v)};
    };
    // The first field out of range is reported and the rest are not looked at. The limit of
    // CenterBlock depends on HorizontalBlockCount: 5 columns allow 0 to 4, and with 0 columns only
    // 0 passes.
    for (const DataError& e : {count("minBlocksBack", minBlocksBack, 0, maxRows),
                               count("SideBlockPoolSize", SideBlockPoolSize, 0, maxPoolSize),
                               count("CenterBlockPoolSize", CenterBlockPoolSize, 0, maxPoolSize),
                               count("HorizontalBlockCount", HorizontalBlockCount, 0, maxColumns),
                               count("DeptBlockCount", DeptBlockCount, 0, maxRows),
                               count("CenterBlock", CenterBlock, 0, std::max(0, HorizontalBlockCount - 1))})
        if (!e.field.empty()) return e;
    // The isfinite test is needed beside the range test: a NaN compares false with the limit and
    // would otherwise get through.
    if (!std::isfinite(ZStartPoint) || std::fabs(ZStartPoint) > maxStartPoint)
        return {"ZStartPoint", "expected a z from -" + std::to_string(static_cast<int>(maxStartPoint)) +
                                   " to " + std::to_string(static_cast<int>(maxStartPoint))};
    // iterateLevel divides by BlockWidth and steps its loop with it. With a width of 0 or less,
    // LastBlockZCenter would never climb to the front limit and the loop would not end.
    if (!std::isfinite(BlockWidth) || !(BlockWidth > 0) || BlockWidth > maxBlockWidth)
        return {"BlockWidth", "expected a width above 0, at most " +
                                  std::to_string(static_cast<int>(maxBlockWidth)) + ", got " +
                                  std::to_string(BlockWidth)};
    // The extra 1 is for the newest row, which may lie up to almost one width past the front limit
    // while the oldest still lies on the back limit. With 5 columns, 5 rows ahead and 2 behind,
    // that makes 5 x 8 = 40 blocks.
    const long onTrack = static_cast<long>(HorizontalBlockCount) * (DeptBlockCount + minBlocksBack + 1);
    if (onTrack > maxBlocksOnTrack)
        return {"DeptBlockCount",
                "expected at most " + std::to_string(maxBlocksOnTrack) +
                    " blocks on the track at once (HorizontalBlockCount x (DeptBlockCount + "
                    "minBlocksBack + 1)), got " +
                    std::to_string(onTrack)};
    return {};
}

bool ParkLevelManager::tuningUsable() const {
    // The data loader refuses such tuning; this guards values set in code.
    const DataError bad = authoredDataError();
    if (!bad.field.empty())
        Log::error("level manager: unusable level tuning: " + bad.field + ": " + bad.expected);
    return bad.field.empty();
}

// The pools have to be filled before SetupStart, which pulls its rows from them. The two lines are
// not pooled and are placed from their own distances.
void ParkLevelManager::GeneratePlatformBlocks() {
    createPools();
    if (FloatAlarmingVariable* d = distanceTravelled.get()) d->setValue(0);
    SetupStart();
    createTargetLine();
    createOldRecordLine();
}

void ParkLevelManager::createPools() {
    PoolManager* pm = pools();
    ParkTheme* theme = parkTheme.get();
    if (!pm || !theme) return;
    pm->clear();
    pm->CreatePool(std::string(kSideBlocks), SideBlockPoolSize);
    pm->CreatePool(std::string(kCenterBlocks), CenterBlockPoolSize);
    // Sized for a single row, because SetHorizontalBlockSet pulls basic blocks just for the row at
    // z 0. Crates get the size of the centre pool, as a row asks for one of each.
    pm->CreatePool(std::string(kBasicBlocks), HorizontalBlockCount);
    pm->CreatePool(std::string(kCollectables), CenterBlockPoolSize);
    pm->CreatePool(std::string(kClouds), 2 * CenterBlockPoolSize);

    // A list the theme leaves empty (or an entry of the wrong kind) feeds nothing; the pool then
    // stays empty and its pulls are refused with a log line instead of crashing.
    auto pick = [](const auto& list, int i) -> Asset* {
        // Wraps around the list, so its entries take turns: with 3 entries, i = 0 to 6 picks 0, 1,
        // 2, 0, 1, 2, 0. The empty test also keeps the modulo from dividing by 0.
        return list.empty() ? nullptr : list[static_cast<std::size_t>(i) % list.size()].get();
    };
    const Vec3 origin(0, 0, 0);
    for (int i = 0; i < SideBlockPoolSize; ++i) {
        if (auto* h = dynamic_cast<BarrierBlockHolder*>(pick(theme->sideBlocks, i))) {
            pm->AddPool(kSideBlocks,
                        h->CreateStaticObject(nullptr, origin)->getComponent<BlockPoolController>());
            pm->shufflePool(kSideBlocks);
        }
    }
    for (int i = 0; i < CenterBlockPoolSize; ++i) {
        if (auto* h = dynamic_cast<BarrierBlockHolder*>(pick(theme->CenterBlocks, i))) {
            auto* ctl = h->CreateStaticObject(nullptr, origin)->getComponent<BlockPoolController>();
            // Only the centre blocks get the theme, so a hit on a side or basic block does no more
            // than vibrate. Setting it here also prepares the impact burst and its audio source
            // during loading.
            ctl->setParkTheme(theme);
            pm->AddPool(kCenterBlocks, ctl);
        }
        if (auto* c = dynamic_cast<CollectableBase*>(pick(theme->levelCollectables, i)))
            pm->AddPool(kCollectables, c->createObject(nullptr, origin)->getComponent<CrateBehaviour>());
    }
    pm->shufflePool(kCenterBlocks);
    for (int i = 0; i < 2 * CenterBlockPoolSize; ++i)
        if (auto* c = dynamic_cast<CloudBase*>(pick(theme->Clouds, i)))
            pm->AddPool(kClouds,
                        c->createObject(nullptr, CloudController::nowhere)->getComponent<CloudController>());
    if (auto* basic = theme->BasicBlock.as<BarrierBlockHolder>())
        for (int i = 0; i < HorizontalBlockCount; ++i)
            pm->AddPool(kBasicBlocks,
                        basic->CreateStaticObject(nullptr, origin)->getComponent<BlockPoolController>());
}

// A ZStartPoint of -20 with a BlockWidth of 10 and 5 rows gives rows at -20, -10, 0, 10 and 20.
// LastBlockZCenter ends at 20, and iterateLevel carries on from there.
void ParkLevelManager::SetupStart() {
    for (int i = 0; i < DeptBlockCount; ++i) {
        const float z = ZStartPoint + BlockWidth * static_cast<float>(i);
        SetHorizontalBlockSet(z);
        LastBlockZCenter = z;
    }
}

void ParkLevelManager::noteZ(float z) {
    m_stats.maxAbsZ = std::max(m_stats.maxAbsZ, std::fabs(z));
}

// Takes the largest absolute world coordinate on any axis over both pool tables. Parked objects
// count too: one waiting at z -1000 yields at least 1000. Since it walks all pooled objects, its
// cost grows with the pool sizes, and SetHorizontalBlockSet calls it for each row.
float ParkLevelManager::pooledExtent() const {
    float m = 0;
    const PoolManager* pm = pools();
    if (!pm) return m;
    for (const auto* table : {&pm->Pools, &pm->Trunks}) {
        if (!*table) continue;
        for (const auto& [name, list] : **table)
            for (const PoolRef& r : list) {
                PoolObject* po = r.get();
                const GameObject* g = po ? po->GetGameObject() : nullptr;
                if (!g) continue;
                const Vec3 q = g->transform().position();
                m = std::max({m, std::fabs(q.x), std::fabs(q.y), std::fabs(q.z)});
            }
    }
    return m;
}

void ParkLevelManager::SetHorizontalBlockSet(float ZOffset) {
    PoolManager* pm = pools();
    if (!pm) return;
    Random& rnd = Random::global();
    ++m_stats.rowsBuilt;
    noteZ(ZOffset);
    // Either no cloud or one for the whole row, with equal chance. The budget is spent in the
    // first column even when the pull yields nothing, so a row never gets a second try; the
    // cloud's x is drawn separately and has nothing to do with that column.
    int cloudBudget = rnd.intInclusive(0, 1);
    const float span = BlockWidth * static_cast<float>(HorizontalBlockCount);
    for (int i = 0; i < HorizontalBlockCount; ++i) {
        // The comparison with 0 is exact: the start row gets basic blocks only if the steps from
        // ZStartPoint land on 0 precisely. From -20 in steps of 10 they do, from -25 they do not,
        // and the row is then built like the others.
        const std::string_view pool =
            ZOffset == 0 ? kBasicBlocks : (i == CenterBlock ? kCenterBlocks : kSideBlocks);
        if (PoolObject* block = pm->pull(pool)) {
            // The centre column lies at x 0. With CenterBlock 2, 5 columns and a width of 10, the
            // blocks stand at x -20, -10, 0, 10 and 20. If the pull is refused, the column stays
            // empty in this row.
            vector3Temp = Vec3(BlockWidth * static_cast<float>(i - CenterBlock), 0, ZOffset);
            setPos(block, vector3Temp);
        }
        if (cloudBudget > 0) {
            if (PoolObject* cloud = pm->pull(kClouds)) {
                auto* ctl = dynamic_cast<CloudController*>(cloud);
                const CloudBase* kind = ctl ? ctl->cloudBase.get() : nullptr;
                // Spread evenly around x 0: a span of 50 gives an x from -25 to 25. A cloud
                // without a kind floats at height 0.
                vector3Temp =
                    Vec3(rnd.floatInclusive(0, span) - span / 2, kind ? kind->cloudHeight : 0, ZOffset);
                if (GameObject* g = cloud->GetGameObject()) {
                    g->transform().setLocalPosition(vector3Temp);
                    // Relative: the turns add up over the cloud's re-uses.
                    g->transform().rotate(Vec3(0, 0, static_cast<float>(rnd.intInclusive(-90, 89))));
                }
            }
            --cloudBudget;
        }
    }
    // One crate per row over the centre column, at a whole height from 20 to 39. When none is
    // free, the row goes without.
    if (PoolObject* crate = pm->pull(kCollectables)) {
        vector3Temp = Vec3(0, static_cast<float>(rnd.intInclusive(20, 39)), ZOffset);
        setPos(crate, vector3Temp);
    }
    m_stats.maxAbsCoordinate = std::max(m_stats.maxAbsCoordinate, pooledExtent());
}

// The rows are brought up to date first, then the line is tested in track coordinates. At distance
// 1250 with 1000 pulled back, z is 250; a line for target 1200 stands at 200 by then and fires.
// The destroyed() test keeps a line that has fired but is still referenced from firing again.
void ParkLevelManager::DistanceChanged(const std::string&) {
    iterateLevel();
    const FloatAlarmingVariable* d = distanceTravelled.get();
    if (!d) return;
    const float z = d->value() - pullbackTotal;
    noteZ(z);
    GameObject* line = finishLine.get();
    if (line && !line->destroyed() && line->transform().position().z <= z) {
        if (auto* trigger = line->getComponent<FinishLineTrigger>()) {
            trigger->fire();
        } else {
            Log::error("level manager: the target line has no FinishLineTrigger");
            engine().destroy(line);
        }
    }
}

void ParkLevelManager::iterateLevel() {
    const FloatAlarmingVariable* dv = distanceTravelled.get();
    if (!dv) return;
    const float d = dv->value() - pullbackTotal;
    const float ahead = d + BlockWidth * static_cast<float>(DeptBlockCount);
    const float back = d - BlockWidth * static_cast<float>(minBlocksBack);
    // The track catches up in the same change, however far the booster went: a fast booster must
    // never fly over ground that is not built yet. Rows that would already lie behind the back limit
    // are skipped rather than built and returned at once. Each row built hands back what fell behind,
    // so the pools never hold more than one track's worth of live rows.
    if (LastBlockZCenter < ahead && LastBlockZCenter + BlockWidth < back) {
        // The 1 taken off leaves room for the step the loop below makes before it builds. With a
        // width of 10, 5 rows ahead and 2 behind, a jump to d = 200 from a last row at 50 gives
        // ahead 250 and back 180. Then 13 - 1 = 12 rows are skipped, LastBlockZCenter becomes 170,
        // and the loop builds 180 to 250.
        const float skipped = std::floor((back - LastBlockZCenter) / BlockWidth) - 1;
        if (skipped > 0) LastBlockZCenter += skipped * BlockWidth;
    }
    while (LastBlockZCenter < ahead) {
        LastBlockZCenter += BlockWidth;
        SetHorizontalBlockSet(LastBlockZCenter);
        returnOldBlocks(back);
    }
}

void ParkLevelManager::returnOldBlocks(float backBlockCenter) {
    for (std::string_view name : kPoolOrder)
        returnOldBlocks(name, backBlockCenter);
}

// Relies on the live list being in the order of hand-out: rows are built with rising z, so the
// oldest object is in front and the loop can stop at the first one not behind MaxZ. An object
// placed out of that order would hold back those after it.
void ParkLevelManager::returnOldBlocks(std::string_view PoolName, float MaxZ) {
    PoolManager* pm = pools();
    if (!pm) return;
    PoolList* live = pm->getLivePool(PoolName);
    if (!live) return;
    while (!live->empty()) {
        PoolObject* po = live->front().get();
        if (!po) { // its object was deleted behind the pool's back
            // get() yields null for a deleted object, so the entry is named by its raw pointer. It
            // has to leave the list here, or the loop would meet the same front entry forever.
            pm->retireObject(PoolName, live->front().raw());
            continue;
        }
        const float z = zOf(po);
        if (!(z < MaxZ)) break;
        pm->returnObject(PoolName, po);
        if (BackBlockZ < z) BackBlockZ = z + BlockWidth;
    }
}

// Puts the booster at z 0 and moves the rest of the track by the same amount, so relative
// positions stay as they are while coordinates shrink. From z 1000 with 2000 already pulled back,
// pullbackTotal becomes 3000 and a row at 1040 moves to 40. All the shifts belong in one call:
// anything on the track left out would jump by 1000 against the booster. Without a booster object
// nothing changes.
void ParkLevelManager::pullback() {
    GameObject* booster = boosterObject();
    if (!booster) return;
    const Vec3 p = booster->transform().position();
    const float a = p.z;
    pullbackTotal += a;
    booster->transform().setPosition(Vec3(p.x, p.y, 0));
    if (WorldCamera* cam = m_camera.get(engine())) cam->pullBack(a);
    for (std::string_view name : kPoolOrder)
        pullTheBlocksBack(name, a);
    pullBackTarget(a);
    LastBlockZCenter -= a;
    BackBlockZ -= a;
    ++m_stats.pullbacks;
    m_stats.maxAbsCoordinate = std::max(m_stats.maxAbsCoordinate, pooledExtent());
}

void ParkLevelManager::pullTheBlocksBack(std::string_view PoolName, float amount) {
    PoolManager* pm = pools();
    if (!pm) return;
    auto shift = [amount](PoolList* list, bool track, ParkLevelManager& lm) {
        if (!list) return;
        // Entries whose object is gone are passed over and stay in the list, as this walk must not
        // change it; returnOldBlocks retires them once they reach the front.
        for (const PoolRef& r : *list) {
            PoolObject* po = r.get();
            GameObject* g = po ? po->GetGameObject() : nullptr;
            if (!g) continue;
            Vec3 q = g->transform().localPosition();
            q.z -= amount;
            g->transform().setLocalPosition(q);
            if (track) lm.noteZ(q.z);
        }
    };
    // Only the live objects move. A parked object is placed anew when it is handed out again, so
    // moving it would only carry it further back at every pull-back: the basic blocks, parked
    // after the first row, would leave the physics bounds within hours.
    shift(pm->getLivePool(PoolName), true, *this);
}

// The two lines belong to no pool, so the shift over the pools misses them. Without this step the
// target line would fire too late by the amount pulled back.
void ParkLevelManager::pullBackTarget(float amount) {
    for (Ref<GameObject>* line : {&finishLine, &OldRecordLine})
        if (GameObject* g = line->get()) {
            const Vec3 q = g->transform().position();
            g->transform().setPosition(Vec3(0, q.y, q.z - amount));
        }
}

GameObject* ParkLevelManager::placeLine(const Ref<GameObject>& templ, float distance) {
    const GameObject* t = templ.get();
    if (!t) return nullptr;
    GameObject* g = engine().instantiate(*t);
    if (!g) return nullptr;
    const float y = g->transform().position().y;
    // Turns a travelled distance into track z, so a line can also be placed after pull-backs:
    // distance 1500 with 1000 pulled back gives z 500. The height comes from the template, and x
    // is set to 0, as pullBackTarget does too.
    g->transform().setPosition(Vec3(0, y, distance - pullbackTotal));
    return g;
}

void ParkLevelManager::createTargetLine() {
    // A reload through the park theme replaces the line; the old one must not stay behind.
    if (GameObject* old = finishLine.get()) engine().destroy(old);
    finishLine = nullptr;
    ZepBooster* p = boosterPlayer();
    const FloatVariable* target = p ? p->NextTargetDistance.get() : nullptr;
    // With no target, or one of 0 or less, the level has no line and DistanceChanged finds nothing
    // to fire.
    if (target && target->value() > 0 && parkTheme)
        finishLine = placeLine(parkTheme->finishLine, target->value());
}

// Works like createTargetLine but with the last reached distance. This line is only a marker:
// DistanceChanged does not test it, so it stays in place after the booster has passed it.
void ParkLevelManager::createOldRecordLine() {
    if (GameObject* old = OldRecordLine.get()) engine().destroy(old);
    OldRecordLine = nullptr;
    ZepBooster* p = boosterPlayer();
    const FloatVariable* record = p ? p->LastReachedDistance.get() : nullptr;
    if (record && record->value() > 0 && parkTheme)
        OldRecordLine = placeLine(parkTheme->OldRecordLine, record->value());
}

// Changes no state, so it can run at any time, including from onDestroy for the final snapshot. A
// variable that is not set is reported as null, which keeps it apart from a real 0.
nlohmann::json ParkLevelManager::runReport() const {
    auto val = [](const auto& ref) -> nlohmann::json {
        if (const FloatVariable* v = ref.get()) return v->value();
        return nullptr;
    };
    nlohmann::json j;
    ZepBooster* p = boosterPlayer();
    j["distance"] = distanceTravelled ? nlohmann::json(distanceTravelled->value()) : nlohmann::json(nullptr);
    j["pickedUp"] = p ? val(p->CurrentPickedUpd) : nullptr;
    j["tankLoad"] = p ? val(p->CurrentTankLoad) : nullptr;
    j["velocity"] = p ? val(p->CurrentVelocity) : nullptr;
    j["altitude"] = p ? val(p->CurrentAlt) : nullptr;
    j["pullbacks"] = m_stats.pullbacks;
    j["pullbackTotal"] = pullbackTotal;
    j["maxAbsZ"] = m_stats.maxAbsZ;
    // Measured afresh, because the stored maximum is updated only when a row is built or the world
    // is pulled back, and objects may have moved since.
    j["maxAbsCoordinate"] = std::max(m_stats.maxAbsCoordinate, pooledExtent());
    j["rowsBuilt"] = m_stats.rowsBuilt;
    nlohmann::json pj = nlohmann::json::object();
    if (PoolManager* pm = pools(); pm && pm->Pools)
        for (const auto& [name, freeList] : *pm->Pools) {
            // Elements whose objects are gone (a cloud does not retire itself) are not counted.
            auto alive = [](const PoolList* l) {
                std::size_t n = 0;
                if (l)
                    for (const PoolRef& r : *l)
                        n += r.get() != nullptr;
                return n;
            };
            pj[name] = {{"free", alive(&freeList)}, {"live", alive(pm->getLivePool(name))}};
        }
    j["pools"] = pj;
    return j;
}

} // namespace booster
