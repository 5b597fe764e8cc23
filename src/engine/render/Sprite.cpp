/*
 * Paints a picture in software from a background colour and a list of shapes, and keeps it as an
 * RGBA texture. A request for the texture goes to the atlas sprite if one is set, then to the
 * texture already held, then to the engine's cache of generated pictures, and only then to the
 * painter. The cache key is hashed from the same field list that the visitor walks. The atlas
 * region is turned into texture fractions and a pixel size separately, without touching the
 * pixels.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Engine.h"
#include "engine/core/GeneratedCache.h"
#include "engine/core/KindDefine.h"

#include <algorithm>
#include <cmath>

namespace booster {

BOOSTER_DEFINE_KIND(Sprite)

namespace {

constexpr int kMaxSide = 2048; // bad data must not ask for gigabytes

// Twice the signed area of triangle a, b, p: positive when p lies left of the line from a to b (y
// up), zero on it. For (0,0), (1,0) and (0.5,1) it is 1.
float edge(Vec2 a, Vec2 b, Vec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Whether picture point p (fractions) is inside the shape, and the gradient parameter there.
bool inside(const SpriteShape& s, Vec2 p, float& g) {
    const Vec2 lo(s.rect.x, s.rect.y), size(s.rect.z, s.rect.w);
    // Written as negated comparisons so that a NaN size is turned away too, before the division.
    if (!(size.x > 0) || !(size.y > 0)) return false;
    const Vec2 local = (p - lo) / size; // 0..1 inside the box
    const Vec2 c = local * 2.0f - 1.0f; // -1..1
    switch (s.gradient) {
    case SpriteGradient::None:
        g = 0;
        break;
    case SpriteGradient::Vertical:
        g = math::clamp01(local.y);
        break;
    case SpriteGradient::Horizontal:
        g = math::clamp01(local.x);
        break;
    case SpriteGradient::Radial:
        g = math::clamp01(std::sqrt(c.x * c.x + c.y * c.y));
        break;
    }
    switch (s.type) {
    case SpriteShapeType::Rect:
        return local.x >= 0 && local.x <= 1 && local.y >= 0 && local.y <= 1;
    case SpriteShapeType::Ellipse:
        return c.x * c.x + c.y * c.y <= 1;
    case SpriteShapeType::Ring: {
        const float r2 = c.x * c.x + c.y * c.y;
        // The thickness is a fraction of the outer radius: 0.25 leaves a hole of radius 0.75, and
        // 1 or more fills the disc.
        const float inner = std::max(0.0f, 1 - s.thickness);
        return r2 <= 1 && r2 >= inner * inner;
    }
    case SpriteShapeType::RoundRect:
    case SpriteShapeType::RoundFrame: {
        if (local.x < 0 || local.x > 1 || local.y < 0 || local.y > 1) return false;
        // Work in the shape's own units so the corners stay round on a non-square box.
        const float shorter = std::min(size.x, size.y);
        const float r = std::clamp(s.cornerRadius, 0.0f, 0.5f) * shorter;
        const Vec2 q = (p - lo);
        auto within = [&q](Vec2 boxLo, Vec2 boxHi, float radius) {
            // How far q lies beyond the box drawn in by the radius, zero in its middle, so only
            // corners are cut. In a unit box with radius 0.2, the point (0.05, 0.05) gives 0.15
            // both ways; 0.045 exceeds 0.04, so it is outside.
            const float dx = std::max({boxLo.x + radius - q.x, 0.0f, q.x - (boxHi.x - radius)});
            const float dy = std::max({boxLo.y + radius - q.y, 0.0f, q.y - (boxHi.y - radius)});
            return q.x >= boxLo.x && q.x <= boxHi.x && q.y >= boxLo.y && q.y <= boxHi.y &&
                   dx * dx + dy * dy <= radius * radius;
        };
        if (!within({0, 0}, size, r)) return false;
        if (s.type == SpriteShapeType::RoundRect) return true;
        // The rim: outside the same box shrunk by the thickness, its corners as much less round.
        const float t = std::clamp(s.thickness, 0.0f, 0.5f) * shorter;
        return !within({t, t}, size - Vec2(t, t), std::max(r - t, 0.0f));
    }
    case SpriteShapeType::Triangle: {
        // Points are fractions of the shape's box; without three of them, an upward triangle.
        static const Vec2 upward[3] = {{0, 0}, {1, 0}, {0.5f, 1}};
        const Vec2* t = s.points.size() >= 3 ? s.points.data() : upward;
        if (std::fabs(edge(t[0], t[1], t[2])) < 1e-9f) return false; // no area
        const float e0 = edge(t[0], t[1], local), e1 = edge(t[1], t[2], local), e2 = edge(t[2], t[0], local);
        // Either sign will do, so the points may run clockwise or anticlockwise; a sample exactly
        // on an edge counts as inside.
        return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
    }
    }
    return false;
}

// Source-over blending on colours not multiplied by their alpha, hence the division by outA.
// Half-opaque red over an empty pixel stays full red with alpha 0.5.
void blendOver(float* dst, const Color& src, float coverage) {
    const float a = src.a * coverage;
    const float outA = a + dst[3] * (1 - a);
    if (outA <= 0) return;
    const float s[3] = {src.r, src.g, src.b};
    for (int i = 0; i < 3; ++i)
        dst[i] = (s[i] * a + dst[i] * dst[3] * (1 - a)) / outA;
    // Stored last, because the loop above still needs the old alpha.
    dst[3] = outA;
}

} // namespace

void SpriteShape::visitFields(FieldVisitor& v) {
    field(v, "type", type);
    field(v, "rect", rect);
    field(v, "color", color);
    field(v, "color2", color2);
    field(v, "gradient", gradient);
    field(v, "cornerRadius", cornerRadius);
    field(v, "thickness", thickness);
    field(v, "points", points);
}

// pictureKey hashes what is visited here, so a field that alters the painting must be listed, or
// different pictures would share a key.
void Sprite::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "width", width);
    field(v, "height", height);
    field(v, "background", background);
    field(v, "shapes", shapes);
    field(v, "atlas", atlas);
    field(v, "region", region);
    field(v, "border", border);
}

void Sprite::onEnable() {
    texture();
}

// Needed after a change to the fields, since texture() otherwise keeps returning the picture it
// holds. Pointers it gave out earlier must not be used afterwards.
void Sprite::rebuild() {
    m_texture.reset();
}

const TextureData* Sprite::texture() {
    // The atlas is not followed while m_depth is raised, so two sprites naming each other end with
    // one painting its own picture instead of recursing forever.
    if (Sprite* a = atlas.get(); a && a != this && m_depth == 0) {
        ++m_depth;
        const TextureData* t = a->texture();
        --m_depth;
        return t;
    }
    if (m_texture) return m_texture.get();
    auto t = std::make_unique<TextureData>();
    t->id = TextureData::nextId();
    t->width = std::clamp(width, 1, kMaxSide);
    t->height = std::clamp(height, 1, kMaxSide);
    const int w = t->width, h = t->height;
    // Painted once and kept: the picture's bytes are all that is stored, its key says the rest.
    Engine* engine = Object::engine();
    const std::uint64_t key = engine ? pictureKey() : 0;
    // An entry of the wrong byte count is not used; the picture is then painted afresh over
    // whatever was read.
    if (engine && GeneratedCache::of(*engine).find(key, t->rgba) &&
        t->rgba.size() == static_cast<std::size_t>(w) * h * 4) {
        m_texture = std::move(t);
        return m_texture.get();
    }
    t->rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    // Four samples per pixel smooth the edges of round shapes.
    static const Vec2 offsets[4] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float dst[4] = {background.r, background.g, background.b, background.a};
            // Shapes are laid down in list order, later ones over earlier.
            for (const SpriteShape& s : shapes) {
                float cover = 0;
                float gsum = 0;
                for (const Vec2& o : offsets) {
                    float g = 0;
                    const Vec2 p((x + o.x) / w, (y + o.y) / h);
                    if (inside(s, p, g)) {
                        cover += 0.25f;
                        gsum += g;
                    }
                }
                if (cover <= 0) continue;
                // cover * 4 is the number of samples that hit, so the gradient is averaged over
                // those alone: hits of 0.2, 0.3 and 0.4 give 0.9 / 3 = 0.3.
                const Color c = s.gradient == SpriteGradient::None
                                    ? s.color
                                    : lerp(s.color, s.color2, gsum / (cover * 4));
                blendOver(dst, c, cover);
            }
            // Row 0 of the texture is the top of the picture.
            std::uint8_t* out = &t->rgba[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4];
            for (int i = 0; i < 4; ++i) {
                const float v = std::isfinite(dst[i]) ? math::clamp01(dst[i]) : 0.0f; // absurd colours
                out[i] = static_cast<std::uint8_t>(std::lround(v * 255));
            }
        }
    }
    // Must come before the move below, which leaves t empty.
    if (engine) GeneratedCache::of(*engine).put(key, t->rgba);
    m_texture = std::move(t);
    return m_texture.get();
}

std::uint64_t Sprite::pictureKey() {
    // Part of every picture's key: raise it whenever texture() paints other pixels from the same
    // fields.
    constexpr std::uint64_t kPaintVersion = 1;
    FieldHash h(kPaintVersion);
    h.add(std::string("Sprite"));
    visitFields(h);
    return h.value();
}

Vec4 Sprite::uvRect() {
    Sprite* a = atlas.get();
    if (!a || a == this) return {0, 0, 1, 1};
    const TextureData* t = texture();
    // Without a usable region the whole texture is shown. Otherwise a region of 64, 32, 128, 64 in
    // a 256 by 256 atlas gives 0.25, 0.125, 0.5, 0.25.
    if (!t || t->width <= 0 || t->height <= 0 || region.z <= 0 || region.w <= 0) return {0, 0, 1, 1};
    return {region.x / t->width, region.y / t->height, region.z / t->width, region.w / t->height};
}

Vec2 Sprite::pixelSize() {
    if (atlas.get() && atlas.get() != this && region.z > 0 && region.w > 0) return {region.z, region.w};
    // The same clamp as in texture(), so the size matches the picture painted there.
    return {static_cast<float>(std::clamp(width, 1, kMaxSide)),
            static_cast<float>(std::clamp(height, 1, kMaxSide))};
}

} // namespace booster
