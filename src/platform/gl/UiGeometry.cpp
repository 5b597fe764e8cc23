#include "platform/gl/UiGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace booster::gl {

namespace {

struct Emitter {
    const UiElement& e;
    std::vector<SpriteVertex>& out;
    // u, v are fractions of the element's rectangle.
    void vertex(Vec2 f) const { vertex(e.min + (e.max - e.min) * f, f); }
    // At pixel p, showing the point at fractions t of the sprite's part of the texture.
    void vertex(Vec2 p, Vec2 t) const {
        const Color& c = e.color;
        out.push_back(
            {p.x, p.y, 0, e.uvRect.x + e.uvRect.z * t.x, e.uvRect.y + e.uvRect.w * t.y, c.r, c.g, c.b, c.a});
    }
    void quad(Vec2 lo, Vec2 hi) const {
        vertex(lo), vertex({hi.x, lo.y}), vertex(hi);
        vertex(lo), vertex(hi), vertex({lo.x, hi.y});
    }
};

// Where the ray from `p` (inside the unit square or on its edge) at `deg` leaves the square.
Vec2 boundaryPoint(Vec2 p, float deg) {
    const float r = deg * math::kDeg2Rad;
    const float dx = std::cos(r), dy = std::sin(r);
    const float inf = std::numeric_limits<float>::infinity();
    const float eps = 1e-6f;
    const float tx = dx > eps ? (1 - p.x) / dx : dx < -eps ? -p.x / dx : inf;
    const float ty = dy > eps ? (1 - p.y) / dy : dy < -eps ? -p.y / dy : inf;
    const float t = std::min(tx, ty);
    return {std::clamp(p.x + dx * t, 0.0f, 1.0f), std::clamp(p.y + dy * t, 0.0f, 1.0f)};
}

// A fan about `pivot` from `start` through `sweep` degrees (negative: clockwise). Between two
// neighbouring samples the boundary is one straight edge, so the corners seen from the pivot are
// samples too and the fan is exact.
void radialFan(const Emitter& em, Vec2 pivot, float start, float sweep) {
    const float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
    std::vector<float> angles{lo, hi};
    for (Vec2 c : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}) {
        const Vec2 d = c - pivot;
        if (glm::length(d) < 1e-6f) continue;
        float a = std::atan2(d.y, d.x) * math::kRad2Deg;
        while (a < lo)
            a += 360;
        while (a >= lo + 360)
            a -= 360;
        if (a > lo && a < hi) angles.push_back(a);
    }
    std::sort(angles.begin(), angles.end());
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        em.vertex(pivot);
        em.vertex(boundaryPoint(pivot, angles[i]));
        em.vertex(boundaryPoint(pivot, angles[i + 1]));
    }
}

// Nine quads: the corners at their border size, the edges stretched along one axis, the middle
// along both.
void slicedQuads(const Emitter& em) {
    const UiElement& e = em.e;
    const float xs[4] = {e.min.x, e.min.x + e.slice.x, e.max.x - e.slice.z, e.max.x};
    const float ys[4] = {e.min.y, e.min.y + e.slice.y, e.max.y - e.slice.w, e.max.y};
    const float us[4] = {0, e.sliceUv.x, 1 - e.sliceUv.z, 1};
    const float vs[4] = {0, e.sliceUv.y, 1 - e.sliceUv.w, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            const Vec2 p0(xs[i], ys[j]), p1(xs[i + 1], ys[j + 1]);
            const Vec2 t0(us[i], vs[j]), t1(us[i + 1], vs[j + 1]);
            em.vertex(p0, t0), em.vertex({p1.x, p0.y}, {t1.x, t0.y}), em.vertex(p1, t1);
            em.vertex(p0, t0), em.vertex(p1, t1), em.vertex({p0.x, p1.y}, {t0.x, t1.y});
        }
}

} // namespace

void imageTriangles(const UiElement& e, std::vector<SpriteVertex>& out) {
    const std::size_t first = out.size();
    const Emitter em{e, out};
    const float amount = std::clamp(e.fillAmount, 0.0f, 1.0f);
    if (!e.filled && e.sliced) {
        slicedQuads(em);
    } else if (!e.filled) {
        em.quad({0, 0}, {1, 1});
    } else if (amount <= 0) {
        return;
    } else {
        const int origin = std::clamp(e.fillOrigin, 0, 3);
        // The low edge of the range each radial origin covers, as an angle from the pivot.
        static constexpr float kLow[4] = {0, -90, 180, 90};
        const float dir = e.fillClockwise ? -1.0f : 1.0f;
        switch (e.fillMethod) {
        case FillMethod::Horizontal:
            if (origin % 2 == 0)
                em.quad({0, 0}, {amount, 1});
            else
                em.quad({1 - amount, 0}, {1, 1});
            break;
        case FillMethod::Vertical:
            if (origin % 2 == 0)
                em.quad({0, 0}, {1, amount});
            else
                em.quad({0, 1 - amount}, {1, 1});
            break;
        case FillMethod::Radial90: {
            // Origins: bottom-left, top-left, top-right, bottom-right corner.
            static constexpr Vec2 kPivot[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            const float start = e.fillClockwise ? kLow[origin] + 90 : kLow[origin];
            radialFan(em, kPivot[origin], start, dir * 90 * amount);
            break;
        }
        case FillMethod::Radial180: {
            // Origins: bottom, left, top, right edge.
            static constexpr Vec2 kPivot[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            const float start = e.fillClockwise ? kLow[origin] + 180 : kLow[origin];
            radialFan(em, kPivot[origin], start, dir * 180 * amount);
            break;
        }
        case FillMethod::Radial360: {
            // Origins: bottom, right, top, left.
            static constexpr float kStart[4] = {-90, 0, 90, 180};
            radialFan(em, {0.5f, 0.5f}, kStart[origin], dir * 360 * amount);
            break;
        }
        }
    }
    if (e.rotation != 0) rotateVertices(out, first, (e.min + e.max) * 0.5f, e.rotation);
}

void rotateVertices(std::vector<SpriteVertex>& v, std::size_t first, Vec2 c, float degrees) {
    const float r = degrees * math::kDeg2Rad;
    const float s = std::sin(r), k = std::cos(r);
    for (std::size_t i = first; i < v.size(); ++i) {
        const float x = v[i].x - c.x, y = v[i].y - c.y;
        v[i].x = c.x + k * x - s * y;
        v[i].y = c.y + s * x + k * y;
    }
}

float trianglesArea(const std::vector<SpriteVertex>& v, std::size_t first) {
    float area = 0;
    for (std::size_t i = first; i + 2 < v.size(); i += 3) {
        const float ax = v[i + 1].x - v[i].x, ay = v[i + 1].y - v[i].y;
        const float bx = v[i + 2].x - v[i].x, by = v[i + 2].y - v[i].y;
        area += std::fabs(ax * by - ay * bx) * 0.5f;
    }
    return area;
}

} // namespace booster::gl
