/*
 * Plays a pretend rewarded video as a countdown overlay and answers each caller later, from the
 * frame loop. show() either fills m_video and builds the overlay or queues the callback in
 * m_failed. lateFrame() then answers the refused ones, refreshes the label and ends the video on
 * time-out, on a close request or when the overlay is gone. A non-empty m_video.callback is what
 * marks a video as running, so it has to be emptied before the result goes out.
 */
#include "platform/local/LocalAdService.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace booster {

namespace {
RectTransform* rect(GameObject* g, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    auto* r = g->addComponent<RectTransform>();
    r->setAnchorMin(anchorMin);
    r->setAnchorMax(anchorMax);
    r->setPivot(pivot);
    r->setAnchoredPosition(position);
    r->setSizeDelta(size);
    return r;
}
// A std::exception from a handler is logged and stops here, so the remaining callbacks still get
// their answers.
void deliver(const AdService::ResultCallback& cb, ShowResult r) {
    try {
        cb(r);
    } catch (const std::exception& e) {
        Log::error(std::string("ad result handler: ") + e.what());
    }
}
} // namespace

LocalAdService::LocalAdService(Engine& engine, float videoSeconds)
    : m_engine(engine), m_videoSeconds(videoSeconds) {
    m_engine.addSystem(this);
}

LocalAdService::~LocalAdService() {
    // The close button's listener captures this service, so the overlay must not outlive it.
    if (GameObject* g = m_overlay.get()) m_engine.destroyImmediate(g);
    m_engine.removeSystem(this);
}

void LocalAdService::initialize(const std::string& gameId) {
    m_gameId = gameId;
    m_initialized = true;
}

bool LocalAdService::isReady(const std::string&) const {
    return m_initialized && !showing();
}

void LocalAdService::show(const std::string&, ResultCallback onResult) {
    // Without a callback showing() could never become true, so such a call starts nothing.
    if (!onResult) return;
    if (!isReady({})) {
        m_failed.push_back(std::move(onResult));
        return;
    }
    // Unscaled time keeps the countdown running while the game's time scale is zero.
    m_video = {m_engine.time().unscaledTime + m_videoSeconds, std::move(onResult)};
    m_closeRequested = false;
    buildOverlay();
    updateCountdown(m_engine.time().unscaledTime);
}

// Survives scene loads: a result handler may change the scene while the video plays.
void LocalAdService::buildOverlay() {
    GameObject* root = m_engine.createGameObject("RewardedVideo");
    m_engine.dontDestroyOnLoad(root);
    auto* canvas = root->addComponent<Canvas>();
    canvas->sortingOrder = 10000;

    GameObject* backdrop = m_engine.createGameObject("Backdrop", &root->transform());
    rect(backdrop, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    backdrop->addComponent<Image>()->color = Color(0.02f, 0.02f, 0.05f, 0.94f);

    GameObject* label = m_engine.createGameObject("Countdown", &root->transform());
    rect(label, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 220});
    auto* text = label->addComponent<Text>();
    text->fontSize = 72;
    text->alignment = TextAlignment::MiddleCenter;
    // The text takes no part in raycasts, and neither does the X, which covers the whole close
    // button and would otherwise lie over it.
    text->raycastTarget = false;
    m_countdown = text;

    GameObject* close = m_engine.createGameObject("Close", &root->transform());
    rect(close, {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {140, 140});
    close->addComponent<Image>()->color = Color(0.85f, 0.85f, 0.85f, 1);
    close->addComponent<Button>()->onClick.addListener([this] { this->close(); });
    GameObject* cross = m_engine.createGameObject("Label", &close->transform());
    rect(cross, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* x = cross->addComponent<Text>();
    x->text = "X";
    x->fontSize = 72;
    x->alignment = TextAlignment::MiddleCenter;
    x->color = Color(0.1f, 0.1f, 0.1f, 1);
    x->raycastTarget = false;

    m_overlay = root;
}

void LocalAdService::removeOverlay() {
    if (GameObject* g = m_overlay.get()) m_engine.destroy(g);
    m_overlay.reset();
    m_countdown.reset();
}

void LocalAdService::updateCountdown(double now) {
    if (Text* t = m_countdown.get()) {
        // Rounds up, so 4.2 seconds left reads 5, and 0 appears only once the time is over.
        const int left = static_cast<int>(std::ceil(std::max(0.0, m_video.endsAt - now)));
        t->text = "Reward in " + std::to_string(left);
    }
}

void LocalAdService::lateFrame() {
    // Taken out first, because a handler may call show() again; a new refusal then lands in
    // m_failed for the next frame instead of growing the list being walked.
    auto failed = std::move(m_failed);
    m_failed.clear();
    for (auto& cb : failed)
        deliver(cb, ShowResult::Failed);

    if (!showing()) return;
    const double now = m_engine.time().unscaledTime;
    // The overlay removed from outside (a scene tear-down of the survivors) counts as closed.
    const bool closed = m_closeRequested || !m_overlay;
    if (!closed && now < m_video.endsAt) {
        updateCountdown(now);
        return;
    }
    // The state is cleared and the overlay removed before the handler runs, so the handler can
    // start the next video at once.
    ResultCallback cb = std::move(m_video.callback);
    m_video.callback = nullptr;
    m_closeRequested = false;
    removeOverlay();
    // A close counts as Skipped only before the end: with endsAt 15, one handled at 12 is Skipped,
    // one handled at 15.1 is Finished.
    deliver(cb, closed && now < m_video.endsAt ? ShowResult::Skipped : ShowResult::Finished);
}

} // namespace booster
