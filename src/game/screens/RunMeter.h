#pragma once
// Measures a run as the player sees it, for the run report and the balance tool.
//
// Flight frames: the frames from the one in which the launch switched the booster's gravity on up
// to, not including, the one in which the HUD ends the run (its `end` flag: the run came to its
// end, or a finished video ended it). Frames spent paused are not flight frames; slowed frames
// (aiming) are, one each. Of the flight frames it counts those in which the booster's centre lies
// outside the main camera's view (off the screen's rectangle, behind the camera or beyond its far
// plane) and those in which the booster is over ground no row is built on yet (past the far edge
// of the newest row: its z plus half the row spacing). It also takes the game time from the launch
// to the end, and the real time from the end to leaving the scene (the settlement).
//
// It sits on the HUD's object and measures after every frame's late updates (as an engine system),
// so that it sees the frame as it is drawn: the flight loop's limits, the rows it built and any
// pull-back already applied. A demo run never ends; it is measured until the scene goes.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"

#include <nlohmann/json.hpp>

namespace booster {

class Camera;
class GameManagerMaster;
class IngameUIManager;

class RunMeter : public Component, public EngineSystem {
    BOOSTER_KIND(RunMeter, Component)

    struct Figures {
        long flightFrames = 0;
        long offscreenFrames = 0;
        long overUnbuiltFrames = 0;
        double launchedAt = -1;  // game time of the launch frame, -1 before the launch
        double endedAt = -1;     // game time of the frame that ended the run, -1 before the end
        double endedAtReal = -1; // real time of that frame
        double leftAtReal = -1;  // real time at which the scene was left, -1 while in it
    };
    const Figures& figures() const { return m_figures; }
    bool launched() const { return m_figures.launchedAt >= 0; }
    bool ended() const { return m_figures.endedAt >= 0; }

    // Whether a world point is inside the camera's view on a screen of the engine's size.
    static bool inView(const Camera& camera, const Vec3& point);
    // The keys this adds to the report's sections: flight.frames, flight.offscreenFrames,
    // flight.overUnbuiltFrames, run.launchToEndSeconds, settlement.seconds (null until known).
    static nlohmann::json reportKeys(const Figures& f);

    void start() override;
    void onDestroy() override;
    void lateFrame() override;
    void visitFields(FieldVisitor& v) override { Super::visitFields(v); }

  private:
    Ref<IngameUIManager> m_hud;
    Ref<GameManagerMaster> m_gm;
    Figures m_figures;
    int m_reportHandle = 0;
    bool m_system = false;
};

} // namespace booster
