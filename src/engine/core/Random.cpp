/*
 * Turns a four-word state into a stream of 64-bit numbers and maps that stream onto integer and
 * real ranges. Seeding fills the state, next() advances it, and the range functions draw from
 * next() once per call. An empty intExclusive range draws nothing, so it leaves the sequence where
 * it was.
 */
#include "engine/core/Random.h"

#include "engine/core/Engine.h"

namespace booster {
namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
} // namespace

void Random::setSeed(std::uint64_t seed) {
    // splitmix advances `seed` by reference, so the words differ and cannot all be zero, a state
    // xoshiro would never leave.
    for (auto& s : m_s)
        s = splitmix(seed);
}

std::uint64_t Random::next() { // xoshiro256**
    const std::uint64_t result = rotl(m_s[1] * 5, 7) * 9;
    const std::uint64_t t = m_s[1] << 17;
    m_s[2] ^= m_s[0];
    m_s[3] ^= m_s[1];
    m_s[1] ^= m_s[2];
    m_s[0] ^= m_s[3];
    m_s[2] ^= t;
    m_s[3] = rotl(m_s[3], 45);
    return result;
}

int Random::intInclusive(int lo, int hi) {
    if (hi < lo) std::swap(lo, hi);
    // Widened to 64 bits first: the full int range gives 2^32, which 32 bits cannot hold. For 2 to
    // 5 the span is 4, and remainders 0 to 3 give 2 to 5.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<std::int64_t>(next() % span));
}

int Random::intExclusive(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    return intInclusive(lo, hiExclusive - 1);
}

float Random::value() {
    // 24 random bits over 2^24 - 1, so both 0 and 1 can occur.
    return static_cast<float>(next() >> 40) / 16777215.0f;
}

float Random::floatInclusive(float lo, float hi) {
    return lo + (hi - lo) * value();
}

Random& Random::global() {
    if (Engine* e = Engine::instance()) return e->random();
    static Random fallback;
    return fallback;
}

Random& Random::effects() {
    if (Engine* e = Engine::instance()) return e->effectsRandom();
    static Random fallback(2);
    return fallback;
}

} // namespace booster
