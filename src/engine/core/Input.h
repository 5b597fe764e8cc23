#pragma once
#include "engine/core/Math.h"

#include <functional>
#include <string>
#include <vector>

namespace booster {

// Pointer input in screen pixels, origin at the lower-left corner. The platform layer (or a
// script, or a test) queues events; the engine applies them at the start of each frame.
// Cancel lets the primary pointer go without a release: the press is taken back (the system took
// the touch for a gesture, a call or a notification; the mouse left the window while held), so
// nothing that acts on a release (a boost, a button's click) acts on it.
struct InputEvent {
    enum class Type { Press, Move, Release, TouchDown, TouchMove, TouchUp, Cancel };
    Type type = Type::Press;
    Vec2 position{0, 0};
    int touchId = 0;
};

struct Touch {
    int id = 0;
    Vec2 position{0, 0};
    enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

class Input {
  public:
    // Room for a frame's events and a hand's touches, so that input in play allocates nothing.
    Input() {
        m_queue.reserve(64);
        m_applied.reserve(64);
        m_touchesChanged.reserve(16);
        m_touches.reserve(16);
    }
    void queue(const InputEvent& e) { m_queue.push_back(e); }
    // Applies the queued events: the frame's press/release flags and the pointer state. A frame
    // sees at most one press or release of the primary pointer, and at most one begin or end of
    // each touch: an event that would undo a change already made this frame waits, with every
    // event queued after it, for the next frame. So a press and release that arrive together
    // are a press in one frame and a release in the next, and quick taps queue up, never lost.
    void beginFrame();
    // Events still waiting for a later frame.
    std::size_t pending() const { return m_queue.size(); }
    // The events the last beginFrame() applied, in order (a replay records them; queued again
    // before the same frame they give the same state).
    const std::vector<InputEvent>& appliedThisFrame() const { return m_applied; }

    // What carries over from one frame to the next, apart from the queue: the held pointer, its
    // position and the touches (with their phases).
    struct Snapshot {
        bool held = false;
        Vec2 position{0, 0};
        std::vector<Touch> touches;
    };
    Snapshot snapshot() const { return {m_held, m_position, m_touches}; }
    // Restores a snapshot and drops the queue and this frame's flags.
    void restore(const Snapshot& s);

    // The primary pointer: the mouse's left button or the first touch.
    bool pointerDown() const { return m_down; }           // pressed this frame
    bool pointerUp() const { return m_up; }               // released this frame
    bool pointerCancelled() const { return m_cancelled; } // let go without a release this frame
    bool pointerHeld() const { return m_held; }
    Vec2 pointerPosition() const { return m_position; }
    int touchCount() const { return static_cast<int>(m_touches.size()); }
    const Touch& touch(int i) const { return m_touches[static_cast<std::size_t>(i)]; }

    // The current engine's input.
    static Input& current();

  private:
    std::vector<InputEvent> m_queue;
    std::vector<InputEvent> m_applied;
    std::vector<int> m_touchesChanged; // ids of touches that began or ended this frame
    std::vector<Touch> m_touches;
    bool m_down = false, m_up = false, m_cancelled = false, m_held = false;
    Vec2 m_position{0, 0};
};

// Timed input for scripted runs. The file is JSON:
//   {"events": [{"at": 1.0, "type": "press", "x": 0.5, "y": 0.4}, {"at": 1.6, "type": "release"},
//               {"at": 2.0, "type": "tap", "on": "click:Master.startGame", "timeout": 30}]}
// `at` is seconds of real (unscaled) time since the start; x and y are fractions of the screen,
// from the lower-left corner; "type" is press, move, release, cancel (the press taken back, see
// InputEvent), tap or back (the Back key: Esc, as the window sends it to the engine's app
// listeners). A missing x or y keeps the last. A tap waits from `at` until the UI object its
// selector names is ready (see TapTarget), then presses at the object's centre in that frame and
// releases there in the next; the events after it wait with it. After `timeout` seconds (default
// 30) of waiting it logs a warning and the script goes on.
class InputScript {
  public:
    struct Step {
        double at;
        InputEvent::Type type;
        float x, y;
        bool tap = false;
        bool back = false; // the Back key, sent to the engine as the window would
        std::string on;    // the tap's selector
        double timeout = 30;
    };
    // Where a tap lands: the UI object's centre in screen pixels, found now. `ready` is false while
    // the object is missing, inactive or not interactable; false overall means the same.
    struct TapTarget {
        Vec2 centre{0, 0};
        bool ready = false;
    };
    using TapFinder = std::function<TapTarget(const std::string& selector)>;
    void setTapFinder(TapFinder f) { m_findTap = std::move(f); }
    // What a script may hold: longer ones are refused before they are parsed.
    static constexpr std::size_t maxEvents = 100000;
    static constexpr std::size_t maxFileBytes = 16u << 20;
    // Parses the file; on failure returns false with a message naming the file and the event.
    // Parsing takes time in proportion to the file's length.
    bool load(const std::string& path, std::string& error);
    bool parse(const std::string& text, const std::string& source, std::string& error);
    // Queues the events that are due at `now` (seconds of unscaled time). Called once a frame.
    void feed(Input& input, double now, float screenWidth, float screenHeight);
    bool finished() const { return m_next >= m_steps.size() && !m_releasePending; }
    const std::vector<Step>& steps() const { return m_steps; }
    // Taps given up after their timeout.
    int tapsTimedOut() const { return m_tapsTimedOut; }

  private:
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    TapFinder m_findTap;
    bool m_releasePending = false; // a tap pressed last frame releases this frame
    Vec2 m_releaseAt{0, 0};
    double m_waitSince = -1; // when the current tap began to wait, or -1
    int m_tapsTimedOut = 0;
};

} // namespace booster
