/*
 * Turns queued pointer and touch events into per-frame state, and plays timed scripts into the
 * same queue. parse() builds a list of steps whose times never go back; feed() walks it with one
 * cursor and queues what is due. beginFrame() then applies events from the front of the queue
 * until one would hide an earlier change, and leaves the rest in order. So feed() has to run
 * before beginFrame() for its events to count in that frame, and events queued together may still
 * spread over several frames.
 */
#include "engine/core/Input.h"

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/TextFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace booster {

void Input::beginFrame() {
    m_down = m_up = m_cancelled = false;
    // Touches that ended last frame go; the rest become stationary until moved.
    for (std::size_t i = 0; i < m_touches.size();) {
        if (m_touches[i].phase == Touch::Phase::Ended) {
            m_touches.erase(m_touches.begin() + static_cast<long>(i));
        } else {
            m_touches[i].phase = Touch::Phase::Stationary;
            ++i;
        }
    }
    m_touchesChanged.clear();
    auto touchChanged = [&](int id) {
        return std::find(m_touchesChanged.begin(), m_touchesChanged.end(), id) != m_touchesChanged.end();
    };
    bool pointerChanged = false;
    std::size_t used = 0;
    // `used` counts the events taken from the front. Press, Release, Press, Release queued
    // together take four calls: each applies one event and stops at the next, which would be a
    // second edge.
    for (; used < m_queue.size(); ++used) {
        const InputEvent& e = m_queue[used];
        const bool pointerEdge = e.type == InputEvent::Type::Press || e.type == InputEvent::Type::Release ||
                                 e.type == InputEvent::Type::Cancel;
        const bool touchEdge = e.type == InputEvent::Type::TouchDown || e.type == InputEvent::Type::TouchUp;
        // A second edge this frame would hide the first from everyone who reads the flags.
        if (pointerEdge && pointerChanged) break;
        // Touches are checked by id, so two fingers may go down in one frame, while the down and
        // up of one finger are split over two.
        if (touchEdge && touchChanged(e.touchId)) break;
        switch (e.type) {
        case InputEvent::Type::Press:
            // Only a press that changes m_held counts as an edge. A repeated press while held
            // moves the position, raises no flag and doesn't hold back a release behind it.
            if (!m_held) m_down = pointerChanged = true;
            m_held = true;
            m_position = e.position;
            break;
        case InputEvent::Type::Move:
            m_position = e.position;
            break;
        case InputEvent::Type::Release:
            // With no pointer held, as after a Cancel, a release raises no flag, so a press that
            // was taken back can't end in a click.
            if (m_held) m_up = pointerChanged = true;
            m_held = false;
            m_position = e.position;
            break;
        case InputEvent::Type::Cancel:
            if (m_held) m_cancelled = pointerChanged = true;
            m_held = false;
            break;
        case InputEvent::Type::TouchDown:
            m_touches.push_back({e.touchId, e.position, Touch::Phase::Began});
            m_touchesChanged.push_back(e.touchId);
            break;
        case InputEvent::Type::TouchMove:
            for (auto& t : m_touches)
                if (t.id == e.touchId) {
                    t.position = e.position;
                    // Began outlasts moves in the same frame, so readers don't miss the start of
                    // the touch.
                    if (t.phase != Touch::Phase::Began) t.phase = Touch::Phase::Moved;
                }
            break;
        case InputEvent::Type::TouchUp:
            for (auto& t : m_touches)
                if (t.id == e.touchId) t.position = e.position, t.phase = Touch::Phase::Ended;
            m_touchesChanged.push_back(e.touchId);
            break;
        }
    }
    // Copied before the erase below removes the same events from the queue.
    m_applied.assign(m_queue.begin(), m_queue.begin() + static_cast<long>(used));
    m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<long>(used));
}

void Input::restore(const Snapshot& s) {
    // An event left in the queue would be applied on top of the restored state by the next
    // beginFrame().
    m_queue.clear();
    m_applied.clear();
    m_touchesChanged.clear();
    m_down = m_up = m_cancelled = false;
    m_held = s.held;
    m_position = s.position;
    m_touches = s.touches;
}

Input& Input::current() {
    return Engine::get().input();
}

bool InputScript::load(const std::string& path, std::string& error) {
    std::string text;
    const TextFileRead r = readTextFile(path, maxFileBytes, text);
    if (!r.read()) {
        error = path + ": the input script " +
                (r.status == TextFileRead::Status::Missing ? "does not exist" : r.error);
        return false;
    }
    return parse(text, path, error);
}

bool InputScript::parse(const std::string& text, const std::string& source, std::string& error) {
    // Parsing again starts from the first step and drops a tap's pending release. On failure the
    // steps read before the bad event stay in m_steps, so the caller has to check the result.
    m_steps.clear();
    m_next = 0;
    m_releasePending = false;
    m_waitSince = -1;
    // Where each event starts, found in one pass; the line and column of one is worked out only
    // for a message.
    const std::vector<std::size_t> starts = json_text::arrayElementOffsets(text, "events");
    if (starts.size() > maxEvents) {
        error = source + ": " + std::to_string(starts.size()) + " events; a script holds at most " +
                std::to_string(maxEvents);
        return false;
    }
    // With exceptions turned off, a bad text gives a discarded value; it is then read a second
    // time, only to find the place and the reason.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        const auto bad = json_text::readError(text);
        error = source + ": not valid JSON" +
                (bad ? " at " + json_text::place(text, bad->offset) + ": " + bad->what : "");
        return false;
    }
    if (!j.is_object() || !j.contains("events") || !j["events"].is_array()) {
        error = source + ": expected an object with an \"events\" array";
        return false;
    }
    m_steps.reserve(j["events"].size());
    float lastX = 0.5f, lastY = 0.5f;
    double lastAt = 0;
    std::size_t i = 0;
    for (const auto& e : j["events"]) {
        // "FILE: line L, column C: events[I]", the place where the event starts.
        const std::size_t index = i++;
        auto where = [&] {
            return source + ": " +
                   (index < starts.size() ? json_text::place(text, starts[index]) + ": " : "") + "events[" +
                   std::to_string(index) + "]";
        };
        if (!e.is_object() || !e.contains("at") || !e["at"].is_number() || !e.contains("type") ||
            !e["type"].is_string()) {
            error = where() + ": expected {\"at\": seconds, \"type\": \"press\"|\"move\"|\"release\"}";
            return false;
        }
        Step s{};
        s.at = e["at"].get<double>();
        if (!(s.at >= lastAt)) {
            // `i` has already moved on, so 1 means the first event, which fails here when its time
            // is negative, as lastAt starts at 0.
            error = where() + (i == 1 ? ".at: expected 0 or more seconds, the script starts at 0"
                                      : ": \"at\" must not go back in time");
            return false;
        }
        lastAt = s.at;
        const std::string type = e["type"].get<std::string>();
        if (type == "press")
            s.type = InputEvent::Type::Press;
        else if (type == "move")
            s.type = InputEvent::Type::Move;
        else if (type == "release")
            s.type = InputEvent::Type::Release;
        else if (type == "cancel")
            s.type = InputEvent::Type::Cancel;
        else if (type == "back")
            s.back = true;
        else if (type == "tap") {
            s.type = InputEvent::Type::Press;
            s.tap = true;
            if (!e.contains("on") || !e["on"].is_string() || e["on"].get<std::string>().empty()) {
                error = where() + ".on: a tap needs the UI object it lands on: a path, \"click:KIND.METHOD\" "
                                  "or \"text:WORDS\"";
                return false;
            }
            s.on = e["on"].get<std::string>();
            if (e.contains("timeout")) {
                if (!e["timeout"].is_number() || !(e["timeout"].get<double>() >= 0)) {
                    error = where() + ".timeout: expected seconds, 0 or more";
                    return false;
                }
                s.timeout = e["timeout"].get<double>();
            }
        } else {
            error = where() + ".type: unknown event type \"" + type +
                    "\" (press, move, release, cancel, tap or back)";
            return false;
        }
        for (const char* k : {"x", "y"}) {
            if (e.contains(k) && (!e[k].is_number() || e[k].get<double>() < 0 || e[k].get<double>() > 1)) {
                error = where() + "." + k + ": expected a fraction of the screen from 0 to 1";
                return false;
            }
        }
        // A release without x and y lands where the press before it did, say at 0.5, 0.4. Until an
        // event gives a position, the middle of the screen stands in.
        s.x = e.contains("x") ? e["x"].get<float>() : lastX;
        s.y = e.contains("y") ? e["y"].get<float>() : lastY;
        lastX = s.x, lastY = s.y;
        m_steps.push_back(s);
    }
    return true;
}

void InputScript::feed(Input& input, double now, float w, float h) {
    if (m_releasePending) {
        input.queue({InputEvent::Type::Release, m_releaseAt, 0});
        m_releasePending = false;
        return; // the next step starts after the tap's release frame
    }
    // The tolerance covers rounding in a summed clock: ten steps of 0.1 add up to just under 1.0,
    // yet an event at 1.0 is due.
    while (m_next < m_steps.size() && m_steps[m_next].at <= now + 1e-9) {
        const Step& s = m_steps[m_next];
        if (s.back) {
            // The Back key (Esc, a pad's Start or Back, the phone's back key), as the window sends it.
            if (Engine* e = Engine::instance()) e->appEvent(Engine::AppEvent::Back);
            ++m_next;
            continue;
        }
        if (!s.tap) {
            input.queue({s.type, Vec2(s.x * w, s.y * h), 0});
            ++m_next;
            continue;
        }
        // The wait counts from the first call that reaches this tap, not from its `at`: reached at
        // 5.0 with a timeout of 30, it is given up by the first call at 35.0 or later. A timeout
        // of 0 still gets one try.
        if (m_waitSince < 0) m_waitSince = now;
        // Without a finder the target is not ready, so the tap waits out its timeout.
        const TapTarget t = m_findTap ? m_findTap(s.on) : TapTarget{};
        if (t.ready) {
            m_waitSince = -1;
            input.queue({InputEvent::Type::Press, t.centre, 0});
            m_releasePending = true;
            m_releaseAt = t.centre;
            ++m_next;
            return;
        }
        if (now - m_waitSince < s.timeout) return; // wait for it; later steps wait too
        m_waitSince = -1;
        Log::warning("input script: the tap on \"" + s.on + "\" found no ready UI object in " +
                     std::to_string(s.timeout) + " s; going on");
        ++m_tapsTimedOut;
        ++m_next;
    }
}

} // namespace booster
