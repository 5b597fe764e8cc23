#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace booster {

// Seedable random numbers with the same sequence on every platform (no std distributions).
// Every range names both of its ends explicitly.
class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint64_t seed);
    // The whole generator state: a sequence restored with setState() continues exactly.
    using State = std::array<std::uint64_t, 4>;
    State state() const { return {m_s[0], m_s[1], m_s[2], m_s[3]}; }
    void setState(const State& s) {
        for (int i = 0; i < 4; ++i)
            m_s[i] = s[static_cast<std::size_t>(i)];
    }

    std::uint64_t next();
    // Integer in [minInclusive, maxInclusive].
    int intInclusive(int minInclusive, int maxInclusive);
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int intExclusive(int minInclusive, int maxExclusive);
    // Real in [minInclusive, maxInclusive].
    float floatInclusive(float minInclusive, float maxInclusive);
    // Real in [0, 1].
    float value();
    bool chance(float probability) { return value() < probability; }

    template <class T> void shuffle(std::vector<T>& v) {
        for (std::size_t i = v.size(); i > 1; --i) {
            const std::size_t j = static_cast<std::size_t>(intExclusive(0, static_cast<int>(i)));
            std::swap(v[i - 1], v[j]);
        }
    }

    // The engine's random source for the game's simulation, seeded by --seed: the park, the crates,
    // whatever changes how a run goes.
    static Random& global();
    // A second stream, from the same seed, for what only shows or sounds (sound pitches and picks,
    // camera shake): a sound played or not, a shake on or off, never moves the simulation's stream.
    static Random& effects();

  private:
    std::uint64_t m_s[4];
};

} // namespace booster
