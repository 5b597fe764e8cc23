#include "app/BotPilots.h"

#include <algorithm>
#include <cmath>

namespace booster::app {

// ------------------------------------------------------------------------------- the finger

void Hand::press(double now) {
    if (m_down || busy()) return;
    m_down = true;
    m_pending = 1;
    m_pendingAt = now + m_reaction;
}

void Hand::release(double now) {
    if (!m_down || busy()) return;
    m_down = false;
    m_pending = -1;
    m_pendingAt = now + m_reaction;
}

int Hand::take(double now) {
    if (m_pendingAt < 0 || now + 1e-9 < m_pendingAt) return 0;
    const int move = m_pending;
    m_pendingAt = -1;
    m_pending = 0;
    return move;
}

void Hand::reset() {
    m_down = false;
    m_pendingAt = -1;
    m_pending = 0;
}

namespace {

double param(const std::map<std::string, double>& p, const char* key, double fallback) {
    auto it = p.find(key);
    return it == p.end() ? fallback : it->second;
}

// ------------------------------------------------------------------------------- rhythm

// A press every `interval` seconds of real time from the launch, held `hold` seconds, whatever
// the rocket does: a player who keeps a beat.
class RhythmPilot : public Pilot {
  public:
    RhythmPilot(double interval, double hold) : m_interval(interval), m_hold(hold) {}
    void reset() override { m_next = 1; }
    void fly(const FlightView& v, Hand& hand, double now) override {
        if (!hand.down() && v.sinceLaunch + 1e-9 >= m_next * m_interval) {
            hand.press(now);
            m_pressedAt = v.sinceLaunch;
            ++m_next;
        } else if (hand.down() && v.sinceLaunch + 1e-9 >= m_pressedAt + m_hold) {
            hand.release(now);
        }
    }

  private:
    double m_interval, m_hold;
    long m_next = 1;
    double m_pressedAt = 0;
};

// ------------------------------------------------------------------------------- falling

// Presses when the rocket starts to fall (its vertical speed turns negative), holds `hold` seconds.
class FallingPilot : public Pilot {
  public:
    FallingPilot(double hold, double reaction) : m_hold(hold), m_reaction(reaction) {}
    double reaction() const override { return m_reaction; }
    void reset() override { m_wasRising = false, m_pressedAt = -1; }
    void fly(const FlightView& v, Hand& hand, double now) override {
        const bool rising = v.velocity.y >= 0;
        if (hand.down()) {
            if (now >= m_pressedAt + m_hold) hand.release(now);
        } else if (m_wasRising && !rising && !hand.busy()) {
            hand.press(now);
            m_pressedAt = now + m_reaction; // the hold counts from the press itself
        }
        m_wasRising = rising;
    }

  private:
    double m_hold, m_reaction;
    bool m_wasRising = false;
    double m_pressedAt = -1;
};

// ------------------------------------------------------------------------------- mash

// Taps as fast as the cooldown lets a tap boost: press, and release as soon as a boost can pass.
class MashPilot : public Pilot {
  public:
    void fly(const FlightView& v, Hand& hand, double now) override {
        if (!hand.down())
            hand.press(now);
        else if (v.cooldown <= 0)
            hand.release(now);
    }
};

// Launches and never boosts.
class PassivePilot : public Pilot {
  public:
    void fly(const FlightView&, Hand&, double) override {}
};

// ------------------------------------------------------------------------------- aimed

// A good player. It judges a boost by how far the rocket would then fly: a throw from where the
// rocket is, with gravity, drag and the braking above the speed cap, that ends where it comes
// down among the blocks, plus `roll` seconds of its speed after that; `plan` of the tank's other
// boosts are judged as pushed along the path this one leaves, so that it does not climb as if
// each boost were its last. It knows how the nose swings about its trim, from watching it. It
// presses when a boost in the best direction the swing reaches is worth at least `keep` of the
// best boost it could still make later on the way down with the nose settled: so it boosts while
// the nose swings well or before the rocket comes down, and keeps its boosts otherwise. While the
// finger is down (the clock runs slow) it follows the nose and lets go when the nose, looked
// ahead by its own reaction time, reaches the best direction or turns back short of it (as near
// as this swing comes), once the nose has settled, or after `maxHold` seconds. It knows nothing
// the screen does not show.
class AimedPilot : public Pilot {
  public:
    explicit AimedPilot(const std::map<std::string, double>& p)
        : m_reaction(param(p, "reaction", 0.2)), m_keep(float(param(p, "keep", 0.8))),
          m_minHold(param(p, "minHold", 0.3)), m_maxHold(param(p, "maxHold", 4)),
          m_roll(float(param(p, "roll", 0.5))), m_plan(float(param(p, "plan", 0.3))) {}
    double reaction() const override { return m_reaction; }
    void reset() override { m_lastGap = kNone, m_pressedAt = -1; }

    void fly(const FlightView& v, Hand& hand, double now) override {
        if (hand.busy()) return;
        const float ahead = float(m_reaction) * v.timeScale; // game seconds until the finger has moved
        const float trim = v.trim(v.height, v.velocity);
        const bool aiming = hand.down();
        // Where the nose points, and which way it turns, once the finger has moved: the swing
        // about the trim carried on for the reaction time, at the pace the eye knows it by.
        const float w = swingPace(v, aiming);
        const float x = v.nose - trim, wt = w * float(m_reaction);
        float nose = trim + x * std::cos(wt) + v.noseRate / w * std::sin(wt);
        float turning = v.noseRate * std::cos(wt) - x * w * std::sin(wt);
        if (aiming && v.aimSwing > 0 && v.aimPeriod > 0) {
            // The aim's swing has a width and a pace the player knows: where the nose is in it and
            // which way it goes give its phase (a rate seen over a tenth of a second lags a fast
            // swing too much to read it by), and the phase carries on for the reaction time.
            const float s = std::clamp(x / v.aimSwing, -1.0f, 1.0f);
            const float phase = v.noseRate >= 0 ? std::asin(s) : 3.14159265f - std::asin(s);
            nose = trim + v.aimSwing * std::sin(phase + wt);
            turning = v.aimSwing * w * std::cos(phase + wt);
        }
        if (!aiming) {
            if (v.tank < 1 || v.cooldown > ahead + 0.05f) return;
            // How far the swing carries the nose either side of the trim.
            const float amp = std::max(std::hypot(x, v.noseRate / w), v.aimSwing);
            const float reach = std::clamp(bestDirection(v), trim - amp, trim + amp);
            const float plain = judge(v.height, v.velocity, v, false, 0);
            const float boostNow = judge(v.height, v.velocity, v, true, reach) - plain;
            if (boostNow > 0 && boostNow >= m_keep * bestLater(v, plain)) {
                hand.press(now);
                m_pressedAt = now + m_reaction;
                m_lastGap = kNone;
            }
            return;
        }
        const float gap = nose - bestDirection(v);
        // Frames without a physics step (the clock runs slow) show nothing new.
        if (m_lastGap != kNone && std::fabs(gap - m_lastGap) < 0.05f) return;
        const bool onTarget = std::fabs(gap) < 1.5f;
        const bool crossed = m_lastGap != kNone && (gap > 0) != (m_lastGap > 0);
        // The nose turns back before it gets there: this was as near as this swing comes.
        const bool closing = turning * -gap > 0;
        const bool nearestPassed = m_lastGap != kNone && m_closing && !closing;
        const bool settled = v.aimSwing <= 0 && std::fabs(v.noseRate) < 3 && std::fabs(x) < 3;
        m_closing = closing;
        m_lastGap = gap;
        // The aim's own swing starts where it will when the finger goes down: it watches it a
        // moment before it trusts its reading of it.
        const double held = now - m_pressedAt;
        if (held < (v.aimSwing > 0 ? m_minHold : 0.0)) return;
        if ((onTarget || crossed || nearestPassed || settled || held > m_maxHold) && v.cooldown <= ahead)
            hand.release(now);
    }

  private:
    static constexpr float kNone = 1e9f;

    // The swing's pace in radians a second of real time: the aim's own swing while the finger is
    // down (when the rocket has one), else the righting's swing, slowed with the clock.
    static float swingPace(const FlightView& v, bool aiming) {
        if (aiming && v.aimSwing > 0 && v.aimPeriod > 0) return 2 * 3.14159265f / v.aimPeriod;
        return std::max(v.swing * v.timeScale, 0.05f);
    }

    // The direction (degrees) in which a boost now carries the rocket farthest.
    float bestDirection(const FlightView& v) const {
        constexpr float kFrom = -40, kStep = 5;
        constexpr int kCount = 25; // -40 to 80 degrees
        float score[kCount];
        int best = 0;
        for (int i = 0; i < kCount; ++i) {
            score[i] = judge(v.height, v.velocity, v, true, kFrom + kStep * float(i));
            if (score[i] > score[best]) best = i;
        }
        // Between the grid's directions: the top of the parabola through the best and its two neighbours.
        float a = kFrom + kStep * float(best);
        if (best > 0 && best < kCount - 1) {
            const float l = score[best - 1], c = score[best], r = score[best + 1];
            const float d = l - 2 * c + r;
            if (d < 0) a += kStep * 0.5f * (l - r) / d;
        }
        return a;
    }
    // How far the rocket flies from height y with velocity vel, with or without a boost along
    // `nose` degrees first.
    float judge(float y, Vec2 vel, const FlightView& v, bool boost, float nose) const {
        if (boost) {
            const float a = nose * 3.14159265f / 180;
            vel += v.boostSpeed * Vec2(std::cos(a), std::sin(a));
            // The boosts still to come, judged as pushed along the path this one leaves.
            const float rest = m_plan * std::max(0.0f, std::floor(v.tank) - 1);
            const float s = glm::length(vel);
            if (rest > 0 && s > 0) vel *= 1 + rest * v.boostSpeed / s;
        }
        float z = 0;
        const float dt = 0.1f;
        for (int i = 0; i < 600 && (y > 0 || vel.y > 0); ++i) {
            const float y0 = y, z0 = z;
            step(y, z, vel, v, dt);
            if (y <= 0 && y0 > 0) z = z0 + (z - z0) * y0 / (y0 - y); // where it comes down
        }
        // Down among the blocks it rolls a little, at most at the cap's speed.
        return z + m_roll * std::min(std::max(0.0f, vel.x), v.speedCap);
    }
    static void step(float& y, float& z, Vec2& vel, const FlightView& v, float dt) {
        vel.y -= v.gravity * dt;
        vel /= 1 + v.drag * dt;
        if (v.aeroDrag > 0) vel /= 1 + v.aeroDrag * glm::length(vel) * dt;
        const float s = glm::length(vel);
        if (s > v.speedCap && s > 0) vel -= vel / s * std::min(s - v.speedCap, v.brake * dt);
        z += vel.x * dt;
        y += vel.y * dt;
    }
    // The most a boost at the settled nose adds later on the way down, judged now.
    float bestLater(const FlightView& v, float plain) const {
        float y = v.height, z = 0;
        Vec2 vel = v.velocity;
        float best = 0;
        const float dt = 0.1f;
        for (int i = 1; i < 600 && (y > 0 || vel.y > 0); ++i) {
            step(y, z, vel, v, dt);
            if (i % 5 == 0 && y > 0)
                best = std::max(best, z + judge(y, vel, v, true, v.trim(y, vel)) - plain);
        }
        return best;
    }

    double m_reaction;
    float m_keep;
    double m_minHold, m_maxHold;
    float m_roll, m_plan;
    float m_lastGap = kNone;
    bool m_closing = false;
    double m_pressedAt = -1;
};

} // namespace

bool pilotParameters(const std::string& model, std::map<std::string, double>& d) {
    d.clear();
    if (model == "aimed")
        d = {{"reaction", 0.2}, {"keep", 0.8}, {"minHold", 0.3},
             {"maxHold", 4},    {"roll", 0.5}, {"plan", 0.3}};
    else if (model == "rhythm")
        d = {{"interval", 0.55}, {"hold", 0.1}};
    else if (model == "falling")
        d = {{"hold", 0.1}, {"reaction", 0.2}};
    else if (model != "mash" && model != "passive")
        return false;
    return true;
}

std::unique_ptr<Pilot> makePilot(const std::string& model, const std::map<std::string, double>& p) {
    if (model == "aimed") return std::make_unique<AimedPilot>(p);
    if (model == "rhythm")
        return std::make_unique<RhythmPilot>(param(p, "interval", 0.55), param(p, "hold", 0.1));
    if (model == "falling")
        return std::make_unique<FallingPilot>(param(p, "hold", 0.1), param(p, "reaction", 0.2));
    if (model == "mash") return std::make_unique<MashPilot>();
    if (model == "passive") return std::make_unique<PassivePilot>();
    return nullptr;
}

} // namespace booster::app
