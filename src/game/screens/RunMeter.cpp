/*
 * Gathers a run's figures frame by frame and publishes them to the report. start() registers the
 * object as an engine system and adds a report callback that reads the live figures; lateFrame()
 * moves from waiting, through flight, to ended, after which it counts nothing. onDestroy() undoes
 * the registration and leaves a callback with a final copy of the figures.
 */
#include "game/screens/RunMeter.h"

#include "engine/core/KindDefine.h"
#include "engine/core/Report.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/Master.h"
#include "game/core/PlayerMaster.h"
#include "game/screens/IngameUIManager.h"
#include "game/world/ParkLevelManager.h"

namespace booster {

BOOSTER_DEFINE_KIND(RunMeter)

bool RunMeter::inView(const Camera& camera, const Vec3& point) {
    const Vec3 s = camera.worldToScreenPoint(point);
    // Written as a negated range so that a depth that is not a number also counts as out of view.
    if (!(s.z > camera.nearClipPlane && s.z < camera.farClipPlane)) return false;
    const Engine& e = camera.engine();
    return s.x >= 0 && s.y >= 0 && s.x <= static_cast<float>(e.screenWidth()) &&
           s.y <= static_cast<float>(e.screenHeight());
}

nlohmann::json RunMeter::reportKeys(const Figures& f) {
    // A time not yet known becomes null instead of a difference with the -1 marker. Launched at 12
    // and ended at 40 gives 28; without an end it gives null.
    auto orNull = [](bool known, double v) { return known ? nlohmann::json(v) : nlohmann::json(); };
    const bool ended = f.launchedAt >= 0 && f.endedAt >= 0;
    return {{"flight",
             {{"frames", f.flightFrames},
              {"offscreenFrames", f.offscreenFrames},
              {"overUnbuiltFrames", f.overUnbuiltFrames}}},
            {"run", {{"launchToEndSeconds", orNull(ended, f.endedAt - f.launchedAt)}}},
            {"settlement",
             {{"seconds", orNull(f.endedAtReal >= 0 && f.leftAtReal >= 0, f.leftAtReal - f.endedAtReal)}}}};
}

void RunMeter::start() {
    m_hud = getComponent<IngameUIManager>();
    if (!m_hud) m_hud = engine().findObjectOfType<IngameUIManager>();
    Master* master = findMaster(engine());
    m_gm = master ? master->gameMaster.get() : nullptr;
    engine().addSystem(this);
    m_system = true;
    // This callback reads through this, so it must not outlive the component; onDestroy()
    // registers another in its place.
    m_reportHandle =
        ReportSections::of(engine()).addKeys("runMeter", [this] { return reportKeys(m_figures); });
}

void RunMeter::onDestroy() {
    if (m_system) engine().removeSystem(this);
    m_system = false;
    if (!m_reportHandle) return;
    // The scene is being left (or the game shuts down): the run's figures stay in the report.
    m_figures.leftAtReal = Time::unscaledTime();
    // The copy is captured by value, so the report can still be written after this object is gone.
    const Figures last = m_figures;
    ReportSections::of(engine()).addKeys("runMeter", [last] { return reportKeys(last); });
    m_reportHandle = 0;
}

void RunMeter::lateFrame() {
    Engine& e = engine();
    if (e.paused() || ended()) return;
    const IngameUIManager* hud = m_hud.get();
    const GameManagerMaster* gm = m_gm.get();
    PlayerMaster* player = gm ? gm->player.get() : nullptr;
    GameObject* rocket = player ? player->getMainObject() : nullptr;
    const Rigidbody* body = rocket ? rocket->getComponent<Rigidbody>() : nullptr;
    if (!body) return;
    if (!launched()) {
        // Gravity marks the launch; until it is on, no frame is counted.
        if (!body->useGravity) return;
        m_figures.launchedAt = Time::time();
    }
    if (hud && hud->end) {
        m_figures.endedAt = Time::time();
        m_figures.endedAtReal = Time::unscaledTime();
        return;
    }
    ++m_figures.flightFrames;
    const Vec3 at = rocket->transform().position();
    const Camera* camera = Camera::main();
    // A frame without a main camera counts as off screen.
    if (!camera || !inView(*camera, at)) ++m_figures.offscreenFrames;
    // With the newest row at z 100 and a spacing of 20, the count starts beyond 110. Other kinds
    // of level manager add nothing here.
    if (const auto* lm = dynamic_cast<const ParkLevelManager*>(gm->levelManager.get()))
        if (at.z > lm->LastBlockZCenter + lm->BlockWidth * 0.5f) ++m_figures.overUnbuiltFrames;
}

} // namespace booster
