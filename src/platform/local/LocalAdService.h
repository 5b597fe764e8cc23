#pragma once
#include "engine/core/Engine.h"
#include "engine/services/AdService.h"

#include <string>
#include <vector>

namespace booster {

class Text;

// A rewarded video stand-in for machines without an ad network: initialised and ready at once. A
// shown video is a full-screen countdown over the game with a close button; it reports Finished
// when the countdown (real seconds) runs out, Skipped when closed early. Results are delivered from
// the frame loop after the updates, never from inside show().
class LocalAdService final : public AdService, public EngineSystem {
  public:
    explicit LocalAdService(Engine& engine, float videoSeconds = 5.0f);
    ~LocalAdService() override;

    void initialize(const std::string& gameId) override;
    bool isInitialized() const override { return m_initialized; }
    bool isReady(const std::string& placement) const override;
    void show(const std::string& placement, ResultCallback onResult) override;

    bool showing() const { return static_cast<bool>(m_video.callback); }
    // What the close button does (tests and scripted runs may call it directly).
    void close() { m_closeRequested = showing(); }
    // The overlay's root object while a video shows, else none.
    GameObject* overlay() const { return m_overlay.get(); }

    void lateFrame() override;

  private:
    struct Pending {
        double endsAt;
        ResultCallback callback;
    };
    void buildOverlay();
    void removeOverlay();
    void updateCountdown(double now);

    Engine& m_engine;
    float m_videoSeconds;
    bool m_initialized = false;
    std::string m_gameId;
    Pending m_video;
    std::vector<ResultCallback> m_failed; // refused shows, answered on the next frame
    bool m_closeRequested = false;
    Ref<GameObject> m_overlay;
    Ref<Text> m_countdown;
};

} // namespace booster
