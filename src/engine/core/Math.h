#pragma once
// Vector and rotation types of the engine. World axes: x across, y up, z forward.
// Rotations compose as the game's data is authored: Euler angles in degrees, applied z, then x, then y.
#define GLM_FORCE_XYZW_ONLY
// glm's small operators inlined on the hot paths (culling, UI corners, particles, the sight line).
#define GLM_FORCE_INLINE
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace booster {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    friend bool operator==(const Color&, const Color&) = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

inline Color lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
// Authored and computed values may be NaN or infinite: these give a usable number instead.
inline float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
inline float clampFinite(float v, float lo, float hi, float fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
inline float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * clamp01(t);
}
// Hermite interpolation between from and to, t clamped to 0..1.
inline float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
inline float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// Euler angles in degrees (x pitch, y yaw, z roll), applied z, then x, then y.
inline Quat euler(const Vec3& deg) {
    const Quat qx = glm::angleAxis(deg.x * kDeg2Rad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(deg.y * kDeg2Rad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(deg.z * kDeg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}
inline Quat euler(float x, float y, float z) {
    return euler(Vec3(x, y, z));
}
// Inverse of euler(): angles in 0..360.
Vec3 eulerAngles(const Quat& q);
inline Quat identity() {
    return Quat(1, 0, 0, 0);
}
inline Vec3 forward(const Quat& q) {
    return q * Vec3(0, 0, 1);
}
inline Vec3 up(const Quat& q) {
    return q * Vec3(0, 1, 0);
}
inline Vec3 right(const Quat& q) {
    return q * Vec3(1, 0, 0);
}
} // namespace math

} // namespace booster
