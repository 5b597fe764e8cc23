#pragma once
// The record run's ghost: a translucent copy of the rocket that flies the path of the farthest run
// so far beside the player's own, with a small label of that run's distance above it. It has no
// collider and no body, draws no random numbers and changes no variable, so the run flies as it
// would without it. The replay recorder puts it into the game scene (ReplayRecorder::showGhost).
//
// Its pose follows the path by the game clock since the run's start, interpolated between
// samples; path z is measured before any pull-back, so the ghost's z is that minus the level's
// pullbackTotal. The pose is set after every late update (it is an EngineSystem), when the frame's
// pull-back is done. It copies the rocket's meshes on the first frame the rocket exists.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "game/core/ReplayFile.h"

#include <memory>
#include <vector>

namespace booster {

class Material;
class TextLabel;
class ZepBooster;
class ParkLevelManager;

class RecordGhost : public Component, public EngineSystem {
    BOOSTER_KIND(RecordGhost, Component)

    std::vector<ReplayFile::Sample> path; // by time, game seconds since the run's start
    float recordDistance = 0;             // shown on the label
    std::string caption;                  // the label's text instead of "BEST <distance> M"
    double startTime = 0;                 // the game clock at the run's start
    Ref<ZepBooster> player;
    Ref<ParkLevelManager> level;
    float alpha = 0.35f;
    // Units along world x: the ghost flies its path this far to the side, so that it shows beside
    // the player's rocket instead of inside it when both fly the same line.
    float sideOffset = 2.5f;

    RecordGhost();
    ~RecordGhost() override;

    void awake() override;
    void onDestroy() override;
    void lateFrame() override;

    // The path's pose at `t` game seconds since the start: interpolated between the samples around
    // it, the first before the path begins and the last after it ends.
    ReplayFile::Sample sampleAt(float t) const;
    bool built() const { return m_built; }
    GameObject* label() const { return m_label.get(); }

  private:
    void build(GameObject& rocket);
    std::unique_ptr<Material> m_material;
    Ref<GameObject> m_label;
    bool m_built = false;
    bool m_registered = false;
};

} // namespace booster
