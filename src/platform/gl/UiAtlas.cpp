/*
 * Packs pictures into shelves of one texture and converts their coordinates and texels to match. A
 * picture goes through place for its region, padded for the texels to upload, and mapping with
 * remap for the vertices that draw it. Only place changes the atlas's state, and space once given
 * out is not reclaimed.
 */
#include "platform/gl/UiAtlas.h"

#include <algorithm>

namespace booster::gl {

UiAtlas::UiAtlas(int width, int height) : m_width(std::max(width, 0)), m_height(std::max(height, 0)) {}

UiAtlas::Region UiAtlas::place(int w, int h) {
    if (w <= 0 || h <= 0) return {};
    const int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
    if (pw > m_width) return {};
    // Works on copies, so a picture that does not fit leaves the open shelf as it was. In an atlas
    // 64 wide, two 30x10 pictures take 32x12 each and fill the first shelf; a third starts at y =
    // 12 and its region at (1, 13).
    int x = m_shelfX, y = m_shelfY, shelfHeight = m_shelfHeight;
    if (x + pw > m_width) { // the open shelf is full: the next one starts below it
        y += shelfHeight;
        x = 0;
        shelfHeight = 0;
    }
    // The open shelf is the lowest, so it may grow to the tallest picture it holds.
    shelfHeight = std::max(shelfHeight, ph);
    if (y + shelfHeight > m_height) return {}; // what is open stays open for smaller pictures
    m_shelfX = x + pw, m_shelfY = y, m_shelfHeight = shelfHeight;
    return {x + kPadding, y + kPadding, w, h};
}

UiAtlas::Mapping UiAtlas::mapping(const Region& r) const {
    const float w = static_cast<float>(m_width), h = static_cast<float>(m_height);
    return {{static_cast<float>(r.x) / w, static_cast<float>(r.y) / h},
            {static_cast<float>(r.width) / w, static_cast<float>(r.height) / h}};
}

UiAtlas::Mapping UiAtlas::pointAt(const Region& r) const {
    const Mapping m = mapping(r);
    // A zero scale sends every coordinate to the region's middle, whatever the vertex held.
    return {m.offset + m.scale * 0.5f, {0, 0}};
}

// Works in place, so each vertex must pass through only once; `first` keeps earlier vertices out.
void UiAtlas::remap(std::vector<SpriteVertex>& v, std::size_t first, const Mapping& m) {
    for (std::size_t i = first; i < v.size(); ++i) {
        v[i].u = m.offset.x + v[i].u * m.scale.x;
        v[i].v = m.offset.y + v[i].v * m.scale.y;
    }
}

void UiAtlas::padded(const std::uint8_t* rgba, int w, int h, std::vector<std::uint8_t>& out) {
    const int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
    out.resize(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph) * 4);
    for (int y = 0; y < ph; ++y) {
        // Clamping repeats the edges: for h = 2, output rows 0 to 3 read source rows 0, 0, 1, 1.
        // Both w and h must be at least 1.
        const int sy = std::clamp(y - kPadding, 0, h - 1);
        for (int x = 0; x < pw; ++x) {
            const int sx = std::clamp(x - kPadding, 0, w - 1);
            std::copy_n(rgba + (static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) +
                                static_cast<std::size_t>(sx)) *
                                   4,
                        4,
                        out.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(pw) +
                                      static_cast<std::size_t>(x)) *
                                         4);
        }
    }
}

} // namespace booster::gl
