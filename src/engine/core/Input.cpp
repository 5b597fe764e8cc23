#include "engine/core/Input.h"

#include "engine/core/Engine.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace booster {

void Input::beginFrame() {
    m_down = m_up = false;
    // Touches that ended last frame go; the rest become stationary until moved.
    for (std::size_t i = 0; i < m_touches.size();) {
        if (m_touches[i].phase == Touch::Phase::Ended) {
            m_touches.erase(m_touches.begin() + static_cast<long>(i));
        } else {
            m_touches[i].phase = Touch::Phase::Stationary;
            ++i;
        }
    }
    m_applying.swap(m_queue);
    m_queue.clear();
    for (const InputEvent& e : m_applying) {
        switch (e.type) {
        case InputEvent::Type::Press:
            if (!m_held) m_down = true;
            m_held = true;
            m_position = e.position;
            break;
        case InputEvent::Type::Move:
            m_position = e.position;
            break;
        case InputEvent::Type::Release:
            if (m_held) m_up = true;
            m_held = false;
            m_position = e.position;
            break;
        case InputEvent::Type::TouchDown:
            m_touches.push_back({e.touchId, e.position, Touch::Phase::Began});
            break;
        case InputEvent::Type::TouchMove:
            for (auto& t : m_touches)
                if (t.id == e.touchId) t.position = e.position, t.phase = Touch::Phase::Moved;
            break;
        case InputEvent::Type::TouchUp:
            for (auto& t : m_touches)
                if (t.id == e.touchId) t.position = e.position, t.phase = Touch::Phase::Ended;
            break;
        }
    }
    m_applying.clear();
}

Input& Input::current() { return Engine::get().input(); }

bool InputScript::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the input script";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), path, error);
}

bool InputScript::parse(const std::string& text, const std::string& source, std::string& error) {
    m_steps.clear();
    m_next = 0;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = source + ": not valid JSON";
        return false;
    }
    if (!j.is_object() || !j.contains("events") || !j["events"].is_array()) {
        error = source + ": expected an object with an \"events\" array";
        return false;
    }
    float lastX = 0.5f, lastY = 0.5f;
    double lastAt = 0;
    std::size_t i = 0;
    for (const auto& e : j["events"]) {
        const std::string where = source + ": events[" + std::to_string(i++) + "]";
        if (!e.is_object() || !e.contains("at") || !e["at"].is_number() || !e.contains("type") ||
            !e["type"].is_string()) {
            error = where + ": expected {\"at\": seconds, \"type\": \"press\"|\"move\"|\"release\"}";
            return false;
        }
        Step s{};
        s.at = e["at"].get<double>();
        if (!(s.at >= lastAt)) {
            error = where + ": \"at\" must not go back in time";
            return false;
        }
        lastAt = s.at;
        const std::string type = e["type"].get<std::string>();
        if (type == "press") s.type = InputEvent::Type::Press;
        else if (type == "move") s.type = InputEvent::Type::Move;
        else if (type == "release") s.type = InputEvent::Type::Release;
        else {
            error = where + ".type: unknown event type \"" + type + "\" (press, move or release)";
            return false;
        }
        for (const char* k : {"x", "y"}) {
            if (e.contains(k) && (!e[k].is_number() || e[k].get<double>() < 0 || e[k].get<double>() > 1)) {
                error = where + "." + k + ": expected a fraction of the screen from 0 to 1";
                return false;
            }
        }
        s.x = e.contains("x") ? e["x"].get<float>() : lastX;
        s.y = e.contains("y") ? e["y"].get<float>() : lastY;
        lastX = s.x, lastY = s.y;
        m_steps.push_back(s);
    }
    return true;
}

void InputScript::feed(Input& input, double now, float w, float h) {
    while (m_next < m_steps.size() && m_steps[m_next].at <= now + 1e-9) {
        const Step& s = m_steps[m_next++];
        input.queue({s.type, Vec2(s.x * w, s.y * h), 0});
    }
}

} // namespace booster
