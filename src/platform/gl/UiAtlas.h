#pragma once
// Where the UI's pictures lie inside the one texture the UI draws from: the font's glyphs, a white
// block for plain rectangles and every sprite picture the UI shows, so consecutive texts and
// images draw in one call. Only the bookkeeping and the pixels live here (no GL), so it is tested
// on its own; the GL renderer owns the texture and uploads what `Region::pixels` gives it.
//
// Each picture sits inside a border of `kPadding` texels that repeats its edge texels: sampled
// with linear filtering, a coordinate on the picture's edge then reads what clamping to the
// edge of a texture of its own would read, and nothing of the neighbours.
#include "engine/core/Math.h"
#include "platform/gl/FontAtlas.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace booster::gl {

class UiAtlas {
  public:
    static constexpr int kPadding = 1;

    // A picture's place: its own texels start at (x, y) (GL rows: y = 0 is the texture's first
    // row); the border lies around them.
    struct Region {
        int x = 0, y = 0, width = 0, height = 0;
        bool valid() const { return width > 0; }
    };

    UiAtlas(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }

    // A free place for a picture of `w` x `h` texels (border added), shelf by shelf, top to
    // bottom. An invalid region when it does not fit what is left.
    Region place(int w, int h);

    // How a picture's own texture coordinates (0..1 over the picture) map into the atlas:
    // u' = offset.x + u * scale.x, likewise v.
    struct Mapping {
        Vec2 offset{0, 0};
        Vec2 scale{1, 1};
        Vec2 apply(Vec2 uv) const { return offset + uv * scale; }
    };
    Mapping mapping(const Region& r) const;
    // Every picture coordinate at the centre of region `r` (for a plain colour block).
    Mapping pointAt(const Region& r) const;

    // Rewrites the texture coordinates of vertices [first, end) through `m`.
    static void remap(std::vector<SpriteVertex>& v, std::size_t first, const Mapping& m);

    // The texels to upload for a picture of `w` x `h` RGBA texels, rows in upload order, with
    // its border: (w + 2 * kPadding) x (h + 2 * kPadding) texels into `out`, to go at
    // (r.x - kPadding, r.y - kPadding).
    static void padded(const std::uint8_t* rgba, int w, int h, std::vector<std::uint8_t>& out);

  private:
    int m_width, m_height;
    int m_shelfY = 0, m_shelfHeight = 0, m_shelfX = 0; // the open shelf: its top, height and fill
};

} // namespace booster::gl
