#pragma once
// A TrueType font baked once into an atlas (printable ASCII, Latin-1, general punctuation and the
// euro sign) and the text layout that UI and world texts share.
#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace booster::gl {

// One vertex of the sprite shader: position, texture coordinate, colour.
struct SpriteVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
};

// Rich text parsed into flat lists: the visible characters, the colour of each and where each
// line ends (an index into chars). Filled in place: a reused one allocates only to grow.
struct RichText {
    std::u32string chars;
    std::vector<Color> colors;
    std::vector<std::uint32_t> lineEnds;
    std::u32string decoded;        // scratch: the UTF-8 decoded
    std::vector<Color> colorStack; // scratch: open <color> tags

    // Room for texts of up to `chars` characters.
    void reserve(std::size_t chars) {
        this->chars.reserve(chars);
        colors.reserve(chars);
        decoded.reserve(chars);
        lineEnds.reserve(32);
        colorStack.reserve(8);
    }
};

class FontAtlas {
  public:
    struct Glyph {
        // Quad relative to the pen on the baseline, pixels at the baked size, y up.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Atlas coordinates; t = 0 is the atlas's first row (the atlas is uploaded top row first).
        float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
        float advance = 0;
    };

    // Bakes the font file. False with `error` naming the file when it cannot be read or parsed.
    bool load(const std::string& ttfPath, std::string& error);
    // The DejaVu Sans file of the system, or empty when none is found.
    static std::string defaultFontPath();
    bool loaded() const { return !m_alpha.empty(); }
    // Moves on with every load: a cached layout of an older bake is stale.
    std::uint32_t version() const { return m_version; }

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Coverage, one byte per texel, top row first.
    const std::vector<std::uint8_t>& alpha() const { return m_alpha; }
    // The glyph of a code point; a missing one falls back to '?'.
    const Glyph& glyph(std::uint32_t codepoint) const;
    float bakedSize() const { return m_bakedSize; }
    // Baseline-to-baseline distance at `fontSize` (the size is the ascent-to-descent height).
    float lineHeight(float fontSize) const {
        return (m_ascent - m_descent + m_lineGap) * fontSize / m_bakedSize;
    }
    float ascent(float fontSize) const { return m_ascent * fontSize / m_bakedSize; }
    float descent(float fontSize) const { return m_descent * fontSize / m_bakedSize; }

    // Width of the widest line, tags of rich text left out.
    float textWidth(const std::string& text, float fontSize) const;

    // Appends two triangles per visible glyph: the text laid out inside [min, max] (y up) by
    // `alignment`, lines split at '\n'. Rich-text tags <color=#RRGGBB[AA]> ... </color> colour
    // their run; <b>, <i> and <size=N> are accepted and drawn plain. z is 0. Parses into a buffer
    // the atlas keeps, so once warm a layout allocates nothing beyond growing `out`; main thread only.
    void layout(const std::string& text, float fontSize, TextAlignment alignment, Vec2 min, Vec2 max,
                const Color& color, std::vector<SpriteVertex>& out) const;

  private:
    int m_width = 0, m_height = 0;
    std::vector<std::uint8_t> m_alpha;
    std::vector<std::uint32_t> m_codepoints; // sorted, parallel to m_glyphs
    std::vector<Glyph> m_glyphs;
    Glyph m_none;
    float m_bakedSize = 48;
    float m_ascent = 38, m_descent = -10, m_lineGap = 0;
    std::uint32_t m_version = 0;
    mutable RichText m_rich; // scratch of textWidth and layout
};

// The last layout of one text, redone only when its text, size, alignment, box size, colour or
// font changes; otherwise the kept triangles are moved to the box's corner and appended. A renderer
// keeps one per text it draws each frame.
class TextLayoutCache {
  public:
    // Room for a text of kTextRoom characters drawn with up to `glyphs` glyphs: a slot's text
    // changes as the frame's texts come and go, and one that fits takes no allocation. A slot
    // not given room gets kGlyphRoom at its first layout; a renderer gives its slots room before
    // play.
    void reserve(std::size_t glyphs = kGlyphRoom);

    static constexpr std::size_t kGlyphRoom = 32;
    void layout(const FontAtlas& font, const std::string& text, float fontSize, TextAlignment alignment,
                Vec2 min, Vec2 max, const Color& color, std::vector<SpriteVertex>& out);

  private:
    bool m_valid = false;
    const FontAtlas* m_font = nullptr;
    std::uint32_t m_fontVersion = 0;
    std::string m_text;
    float m_fontSize = 0;
    TextAlignment m_alignment = TextAlignment::UpperLeft;
    Vec2 m_size{0, 0};
    Color m_color;
    std::vector<SpriteVertex> m_vertices; // laid out with the box's lower-left corner at the origin
};

// One run of text of a single colour, tags removed. Exposed for tests.
struct TextRun {
    std::u32string text;
    Color color;
};
// Splits `text` into lines of runs: decodes UTF-8 (bad bytes become U+FFFD) and applies the
// rich-text tags; an unknown or unclosed tag is kept as text.
std::vector<std::vector<TextRun>> parseRichText(const std::string& text, const Color& base);
// The same into reused buffers.
void parseRichText(const std::string& text, const Color& base, RichText& out);

} // namespace booster::gl
