/*
 * Bakes a TrueType file into one coverage bitmap with a glyph table, and turns texts into sprite
 * triangles that sample it. The bake has one fixed pixel size, and other sizes are scaled from it.
 * A text is decoded from UTF-8 and stripped of tags into flat lists of characters, colours and
 * line ends, which textWidth measures and layout places as quads. Both parse into the same scratch
 * buffer, so each call overwrites the parse before it. TextLayoutCache sits on top and runs the
 * layout again only when an input or the font's version has changed.
 */
#include "platform/gl/FontAtlas.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_rect_pack.h>
#include <stb_truetype.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace booster::gl {

namespace {

struct Range {
    std::uint32_t first, last;
};
// Both ends are inclusive. The ranges must ascend without overlap, because load appends code
// points in this order and glyph() searches them by bisection.
constexpr Range kRanges[] = {{32, 126}, {160, 255}, {0x2010, 0x2027}, {0x20AC, 0x20AC}};

} // namespace

std::string FontAtlas::defaultFontPath() {
    const char* candidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf", "/usr/local/share/fonts/DejaVuSans.ttf"};
    // The error_code overload keeps a path that cannot be examined from throwing; such a candidate
    // is passed over.
    std::error_code ec;
    for (const char* c : candidates)
        if (std::filesystem::exists(c, ec)) return c;
    return {};
}

bool FontAtlas::load(const std::string& path, std::string& error) {
    // Counted before anything can fail, so cached layouts are redone after a failed load too. The
    // two early returns below leave an earlier bake's bitmap, metrics and glyphs in place.
    ++m_version;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the font";
        return false;
    }
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // An empty file has no bytes to inspect, so it takes the same -1 that stb returns for data it
    // does not recognise as a font.
    const int offset = ttf.empty() ? -1 : stbtt_GetFontOffsetForIndex(ttf.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, ttf.data(), offset)) {
        error = path + ": not a TrueType font";
        return false;
    }
    // This scale makes ascent minus descent equal m_bakedSize. Descent is negative: with 38 and
    // -10 the height is 38 - (-10) = 48.
    const float scale = stbtt_ScaleForPixelHeight(&info, m_bakedSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    m_ascent = static_cast<float>(ascent) * scale;
    m_descent = static_cast<float>(descent) * scale;
    m_lineGap = static_cast<float>(gap) * scale;

    std::vector<stbtt_pack_range> ranges;
    std::vector<std::vector<stbtt_packedchar>> packed;
    // One slot per code point, 95 for 32 to 126. The inner vectors must not be resized after this,
    // since the pack ranges keep pointers to their data.
    for (const Range& r : kRanges)
        packed.emplace_back(r.last - r.first + 1);
    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
        stbtt_pack_range pr{};
        pr.font_size = m_bakedSize;
        pr.first_unicode_codepoint_in_range = static_cast<int>(kRanges[i].first);
        pr.num_chars = static_cast<int>(packed[i].size());
        pr.chardata_for_range = packed[i].data();
        ranges.push_back(pr);
    }
    // Grows the atlas until every glyph fits.
    for (int size : {512, 1024, 2048}) {
        m_width = m_height = size;
        m_alpha.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
        stbtt_pack_context pc;
        // The padding of 1 leaves a texel between neighbouring glyphs, so that filtered sampling
        // at a quad's edge does not pick up the next glyph.
        if (!stbtt_PackBegin(&pc, m_alpha.data(), size, size, 0, 1, nullptr)) break;
        const int ok =
            stbtt_PackFontRanges(&pc, ttf.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
        stbtt_PackEnd(&pc);
        if (ok) {
            m_codepoints.clear();
            m_glyphs.clear();
            for (std::size_t i = 0; i < std::size(kRanges); ++i)
                for (std::uint32_t cp = kRanges[i].first; cp <= kRanges[i].last; ++cp) {
                    const stbtt_packedchar& c = packed[i][cp - kRanges[i].first];
                    Glyph g;
                    // With stb's yoff = -30 and yoff2 = 5, the quad runs from y0 = -5 below the
                    // baseline to y1 = 30 above it. Because y0 is the bottom edge, t0 has to take
                    // the lower atlas row, c.y1.
                    g.x0 = c.xoff;
                    g.x1 = c.xoff2;
                    g.y0 = -c.yoff2; // stb's y runs down from the baseline
                    g.y1 = -c.yoff;
                    g.s0 = static_cast<float>(c.x0) / static_cast<float>(size);
                    g.s1 = static_cast<float>(c.x1) / static_cast<float>(size);
                    g.t0 = static_cast<float>(c.y1) / static_cast<float>(size);
                    g.t1 = static_cast<float>(c.y0) / static_cast<float>(size);
                    g.advance = c.xadvance;
                    m_codepoints.push_back(cp);
                    m_glyphs.push_back(g);
                }
            // Layout scratch for the longest texts the game shows, so that laying one out for the
            // first time does not grow it in the middle of play.
            m_rich.reserve(1024);
            return true;
        }
    }
    m_alpha.clear();
    error = path + ": the glyphs do not fit an atlas";
    return false;
}

const FontAtlas::Glyph& FontAtlas::glyph(std::uint32_t cp) const {
    auto it = std::lower_bound(m_codepoints.begin(), m_codepoints.end(), cp);
    if (it != m_codepoints.end() && *it == cp)
        return m_glyphs[static_cast<std::size_t>(it - m_codepoints.begin())];
    // Recurses at most once: if '?' itself is missing, as before the first load, the blank m_none
    // is returned, which has no width and no advance.
    if (cp != '?') return glyph('?');
    return m_none;
}

namespace {

// A bad or cut-off sequence yields one U+FFFD and skips a single byte, so decoding picks up again
// at the next valid lead byte. U+FFFD is outside the baked ranges and is therefore drawn as '?'.
void decodeUtf8(const std::string& s, std::u32string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of continuation bytes; a stray continuation
        // byte or an invalid lead gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte, and each continuation byte adds six more. For
        // C3 A9 this starts at 3, then (3 << 6) | 0x29 = 0xE9.
        std::uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
}

int hexDigit(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// Takes #RRGGBB or #RRGGBBAA and writes `out` only on success. "#FF8000" gives 1, 128/255 and 0,
// with alpha left at its default of 1.
bool parseColor(std::u32string_view v, Color& out) {
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    float ch[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
        const int hi = hexDigit(v[i + 1]), lo = hexDigit(v[i + 2]);
        if (hi < 0 || lo < 0) return false;
        ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color(ch[0], ch[1], ch[2], ch[3]);
    return true;
}

} // namespace

// "a<color=#FF0000>b</color>\nc" becomes the characters "abc" with line ends 2 and 3. Colours stay
// open across line breaks, since the stack is not reset at a '\n'.
void parseRichText(const std::string& text, const Color& base, RichText& out) {
    decodeUtf8(text, out.decoded);
    out.chars.clear();
    out.colors.clear();
    out.lineEnds.clear();
    out.colorStack.clear();
    // The base colour stays at the bottom of the stack. A closing tag pops only while more than
    // one entry is there, so back() is always valid and a surplus </color> is shown as text.
    out.colorStack.push_back(base);
    const std::u32string_view s = out.decoded;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char32_t c = s[i];
        if (c == '\n') {
            out.lineEnds.push_back(static_cast<std::uint32_t>(out.chars.size()));
            continue;
        }
        if (c == '<') {
            const std::size_t close = s.find('>', i);
            if (close != std::u32string_view::npos) {
                const std::u32string_view tag = s.substr(i + 1, close - i - 1);
                bool known = true;
                Color col;
                if (tag.substr(0, 6) == U"color=" && parseColor(tag.substr(6), col))
                    out.colorStack.push_back(col);
                else if (tag == U"/color" && out.colorStack.size() > 1)
                    out.colorStack.pop_back();
                else if (tag == U"b" || tag == U"/b" || tag == U"i" || tag == U"/i" || tag == U"/size") {
                } else if (tag.substr(0, 5) == U"size=") {
                } else
                    known = false;
                if (known) {
                    // Jumps to the '>', and the loop's increment then steps past it. For an
                    // unknown tag only the '<' is handled here, and the characters after it are
                    // read as ordinary text.
                    i = close;
                    continue;
                }
            }
        }
        if (c == '\r') continue;
        out.chars.push_back(c);
        out.colors.push_back(out.colorStack.back());
    }
    // The last line has no '\n' to close it. Even an empty text thus has one line end, which
    // layout relies on when it subtracts 1 from the line count.
    out.lineEnds.push_back(static_cast<std::uint32_t>(out.chars.size()));
}

std::vector<std::vector<TextRun>> parseRichText(const std::string& text, const Color& base) {
    RichText rich;
    parseRichText(text, base, rich);
    std::vector<std::vector<TextRun>> lines;
    std::size_t from = 0;
    for (std::uint32_t end : rich.lineEnds) {
        auto& line = lines.emplace_back();
        for (std::size_t i = from; i < end; ++i) {
            // A new run starts only where the colour changes, so tags such as <b> do not split
            // one. An empty line stays as an empty list of runs.
            if (line.empty() || !(line.back().color == rich.colors[i])) line.push_back({{}, rich.colors[i]});
            line.back().text.push_back(rich.chars[i]);
        }
        from = end;
    }
    return lines;
}

// The colour passed to the parser is a placeholder, as only advances are summed. They are in baked
// pixels and scaled once at the end: 96 at a baked size of 48 is 48 wide at font size 24.
float FontAtlas::textWidth(const std::string& text, float fontSize) const {
    parseRichText(text, Color::white(), m_rich);
    float widest = 0;
    std::size_t from = 0;
    for (std::uint32_t end : m_rich.lineEnds) {
        float w = 0;
        for (std::size_t i = from; i < end; ++i)
            w += glyph(m_rich.chars[i]).advance;
        widest = std::max(widest, w);
        from = end;
    }
    return widest * fontSize / m_bakedSize;
}

void FontAtlas::layout(const std::string& text, float fontSize, TextAlignment alignment, Vec2 min, Vec2 max,
                       const Color& color, std::vector<SpriteVertex>& out) const {
    if (!loaded() || fontSize <= 0) return;
    parseRichText(text, color, m_rich);
    const float k = fontSize / m_bakedSize;
    const float lineH = lineHeight(fontSize);
    // The line gap counts only between lines, not below the last one. Two lines at size 24 with no
    // gap take 24 + 24 = 48.
    const float blockH = lineH * static_cast<float>(m_rich.lineEnds.size() - 1) + (m_ascent - m_descent) * k;
    const int a = static_cast<int>(alignment);
    // Depends on the enumerators running row by row from the upper left: 5 gives column 2 and row
    // 1, the middle right.
    const int col = a % 3, row = a / 3; // 0 left / upper, 1 centre / middle, 2 right / lower
    float top;                          // y of the block's top edge
    if (row == 0)
        top = max.y;
    else if (row == 1)
        top = (min.y + max.y) * 0.5f + blockH * 0.5f;
    else
        top = min.y + blockH;
    float baseline = top - m_ascent * k;
    std::size_t from = 0;
    for (std::uint32_t end : m_rich.lineEnds) {
        float w = 0;
        for (std::size_t i = from; i < end; ++i)
            w += glyph(m_rich.chars[i]).advance * k;
        // The box only anchors the text, with no wrapping or clipping; a centred line wider than
        // the box sticks out equally on both sides.
        float x = col == 0 ? min.x : col == 1 ? (min.x + max.x - w) * 0.5f : max.x - w;
        for (std::size_t i = from; i < end; ++i) {
            const Color& c = m_rich.colors[i];
            const Glyph& g = glyph(m_rich.chars[i]);
            // A glyph without width adds no triangles but still moves the pen by its advance.
            if (g.x1 > g.x0) {
                const float x0 = x + g.x0 * k, x1 = x + g.x1 * k;
                const float y0 = baseline + g.y0 * k, y1 = baseline + g.y1 * k;
                const SpriteVertex v00{x0, y0, 0, g.s0, g.t0, c.r, c.g, c.b, c.a};
                const SpriteVertex v10{x1, y0, 0, g.s1, g.t0, c.r, c.g, c.b, c.a};
                const SpriteVertex v11{x1, y1, 0, g.s1, g.t1, c.r, c.g, c.b, c.a};
                const SpriteVertex v01{x0, y1, 0, g.s0, g.t1, c.r, c.g, c.b, c.a};
                // Six unindexed vertices per glyph, both triangles counter-clockwise with y up.
                // TextLayoutCache::reserve counts on this six.
                out.insert(out.end(), {v00, v10, v11, v00, v11, v01});
            }
            x += g.advance * k;
        }
        from = end;
        baseline -= lineH;
    }
}

void TextLayoutCache::reserve(std::size_t glyphs) {
    roomForText(m_text);
    if (m_vertices.capacity() < glyphs * 6) m_vertices.reserve(glyphs * 6);
}

void TextLayoutCache::layout(const FontAtlas& font, const std::string& text, float fontSize,
                             TextAlignment alignment, Vec2 min, Vec2 max, const Color& color,
                             std::vector<SpriteVertex>& out) {
    const Vec2 size = max - min;
    // The box's position is not compared, only its size: moving a box from (10, 20)-(110, 60) to
    // (30, 20)-(130, 60) keeps 100 by 40 and reuses the triangles. The version is needed because
    // the same atlas object can be baked again.
    if (!m_valid || m_font != &font || m_fontVersion != font.version() || text != m_text ||
        fontSize != m_fontSize || alignment != m_alignment || size != m_size || !(color == m_color)) {
        m_text = text;
        m_fontSize = fontSize;
        m_alignment = alignment;
        m_size = size;
        m_color = color;
        m_font = &font;
        m_fontVersion = font.version();
        m_vertices.clear();
        reserve();
        // Laid out with the corner at the origin, so the loop below can place the kept vertices by
        // adding min alone.
        font.layout(text, fontSize, alignment, Vec2(0, 0), size, color, m_vertices);
        m_valid = true;
    }
    for (SpriteVertex v : m_vertices) {
        v.x += min.x;
        v.y += min.y;
        out.push_back(v);
    }
}

} // namespace booster::gl
