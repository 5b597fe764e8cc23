#pragma once
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace booster {

// Pointer input in screen pixels, origin at the lower-left corner. The platform layer (or a
// script, or a test) queues events; the engine applies them at the start of each frame.
struct InputEvent {
    enum class Type { Press, Move, Release, TouchDown, TouchMove, TouchUp };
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
    void queue(const InputEvent& e) { m_queue.push_back(e); }
    // Applies the queued events: the frame's press/release flags and the pointer state.
    void beginFrame();

    // The primary pointer: the mouse's left button or the first touch.
    bool pointerDown() const { return m_down; }   // pressed this frame
    bool pointerUp() const { return m_up; }       // released this frame
    bool pointerHeld() const { return m_held; }
    Vec2 pointerPosition() const { return m_position; }
    int touchCount() const { return static_cast<int>(m_touches.size()); }
    const Touch& touch(int i) const { return m_touches[static_cast<std::size_t>(i)]; }

    // The current engine's input.
    static Input& current();

private:
    std::vector<InputEvent> m_queue;
    std::vector<InputEvent> m_applying;
    std::vector<Touch> m_touches;
    bool m_down = false, m_up = false, m_held = false;
    Vec2 m_position{0, 0};
};

// Timed input for scripted runs. The file is JSON:
//   {"events": [{"at": 1.0, "type": "press", "x": 0.5, "y": 0.4}, {"at": 1.6, "type": "release"}]}
// `at` is seconds of real (unscaled) time since the start; x and y are fractions of the screen,
// from the lower-left corner; "type" is press, move or release. A missing x or y keeps the last.
class InputScript {
public:
    struct Step {
        double at;
        InputEvent::Type type;
        float x, y;
    };
    // Parses the file; on failure returns false with a message naming the file and the event.
    bool load(const std::string& path, std::string& error);
    bool parse(const std::string& text, const std::string& source, std::string& error);
    // Queues the events that are due at `now` (seconds of unscaled time).
    void feed(Input& input, double now, float screenWidth, float screenHeight);
    bool finished() const { return m_next >= m_steps.size(); }
    const std::vector<Step>& steps() const { return m_steps; }

private:
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
};

} // namespace booster
