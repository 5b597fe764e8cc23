/*
 * Works out a gradient's colour at a position from two independent key lists, one for colour and
 * one for alpha. evaluate() clamps the position and has sample() find the neighbouring keys in
 * each list; the alpha found then replaces the one the colour keys carried. Gradients compare
 * equal only when their keys also come in the same order.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

namespace booster {

namespace {
template <class Key, class Get>
auto sample(const std::vector<Key>& keys, float t, bool fixed, Get get) -> decltype(get(keys[0])) {
    using V = decltype(get(keys[0]));
    if (keys.empty()) return V{};
    // Keys may be authored out of order; pick neighbours by time without sorting.
    const Key* below = nullptr;
    const Key* above = nullptr;
    for (const Key& k : keys) {
        // Among keys of equal time the last wins below and the first wins above, so two keys at
        // one time make a hard step.
        if (k.time <= t && (!below || k.time >= below->time)) below = &k;
        if (k.time >= t && (!above || k.time < above->time)) above = &k;
    }
    if (!below) return get(*above);
    // A stepped gradient takes the key ahead: with keys at 0.5 and 1, t = 0.3 gives the first and
    // 0.7 the second.
    if (!above || fixed) return fixed && above ? get(*above) : get(*below);
    // With t exactly on a key both neighbours share its time; returning here avoids 0 / 0.
    if (above->time <= below->time) return get(*below);
    const float f = (t - below->time) / (above->time - below->time);
    if constexpr (std::is_same_v<V, float>)
        return get(*below) + (get(*above) - get(*below)) * f;
    else
        return lerp(get(*below), get(*above), f);
}
} // namespace

void Gradient::setKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
}

Color Gradient::evaluate(float t) const {
    t = math::clamp01(t);
    Color c = sample(colorKeys, t, fixed, [](const GradientColorKey& k) { return k.color; });
    if (colorKeys.empty()) c = Color::white();
    c.a = alphaKeys.empty() ? 1.0f
                            : sample(alphaKeys, t, fixed, [](const GradientAlphaKey& k) { return k.alpha; });
    return c;
}

bool operator==(const Gradient& a, const Gradient& b) {
    if (a.fixed != b.fixed || a.colorKeys.size() != b.colorKeys.size() ||
        a.alphaKeys.size() != b.alphaKeys.size())
        return false;
    for (std::size_t i = 0; i < a.colorKeys.size(); ++i)
        if (!(a.colorKeys[i].color == b.colorKeys[i].color) || a.colorKeys[i].time != b.colorKeys[i].time)
            return false;
    for (std::size_t i = 0; i < a.alphaKeys.size(); ++i)
        if (a.alphaKeys[i].alpha != b.alphaKeys[i].alpha || a.alphaKeys[i].time != b.alphaKeys[i].time)
            return false;
    return true;
}

} // namespace booster
