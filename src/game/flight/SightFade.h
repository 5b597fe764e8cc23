#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <vector>

namespace booster {

class MeshRenderer;

// On the main camera: keeps the booster in view. After every frame's updates, each opaque renderer
// whose bounds the line from the camera to the booster's centre crosses (or that stands in the
// booster's lane nearer than it, see laneHalfWidth) is drawn see-through (`fadeAlpha`) for that frame; once
// clear of the line it comes back to opaque at `restoreRate` per second of real time. It also counts the
// frames in which the booster's centre was still covered by an opaque renderer nearer than it (the run
// report's hidden frames).
class SightFade : public Component {
    BOOSTER_KIND(SightFade, Component)

    float fadeAlpha = 0.3f;
    float restoreRate = 2.5f;
    // Also see-through: whatever rises above `groundTop` within `laneHalfWidth` of the rocket's x
    // and lies wholly nearer than the rocket (by kLaneGap), so crates and blocks it has passed do
    // not fill the lower screen. 0 for the line of sight alone.
    float laneHalfWidth = 0;
    float groundTop = 0.5f;
    static constexpr float kLaneGap = 1;
    static constexpr float kCameraClearance = 2; // closer to the camera than this, faded ones vanish
    static constexpr float kSightMargin = 0.01f; // world units around the sight line's box

    // Whether the segment from `from` to `to` crosses the renderer's mesh bounds (in its own frame,
    // so a turned box is tested as turned).
    static bool crosses(const MeshRenderer& r, const Vec3& from, const Vec3& to);

    long hiddenFrames() const { return m_hidden; }
    long fadedFrames() const { return m_fadedFrames; }

    void awake() override;
    void lateUpdate() override;
    void visitFields(FieldVisitor& v) override;

  private:
    GameObject* booster();
    Ref<GameObject> m_booster;
    std::vector<Ref<MeshRenderer>> m_faded; // renderers this component made see-through
    std::vector<char> m_hitNow;             // parallel to m_faded: crossed in this frame
    long m_hidden = 0;
    long m_fadedFrames = 0;
};

} // namespace booster
