/*
 * Draws one RenderFrame at a time through OpenGL. init() builds the programs, buffers, font and UI
 * atlas and has to succeed before anything is drawn. render() then draws the world into an
 * offscreen target, carries it to full size with a lens pass or a copy where needed, puts the UI
 * on top and brings the result to the window. Meshes and textures are uploaded on first use and
 * again when their version changes. The passes share scratch vectors, GL state and a record of the
 * bound mesh program, so their order matters.
 */
#include "platform/gl/GlRenderer.h"

#include "engine/core/Log.h"
#include "platform/gl/UiGeometry.h"

#include <glm/gtc/type_ptr.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstddef>

namespace booster::gl {

namespace {

// uploadInstances() writes this layout, and drawMeshes() and drawSpheres() point attributes into
// it, so a change has to reach all three. One instance takes 80 bytes and its colour starts at
// byte 64.
constexpr int kInstanceFloats = 20; // world matrix (16) + colour (4)
// 36 bytes a particle: the colour starts at byte 16 and the rotation at byte 32, the offsets
// drawParticles() uses.
constexpr int kParticleFloats = 9;  // centre + size (4), colour (4), rotation (1)
constexpr int kColouredFloats = 7;  // position (3), colour (4)

// With a buffer bound, GL reads the pointer argument of an attribute or index call as a byte
// offset into that buffer, hence the cast from a number.
void* offset(std::size_t bytes) {
    return reinterpret_cast<void*>(bytes);
}

// Replaces the buffer's whole contents but keeps its name, so vertex arrays that refer to the
// buffer stay valid. The buffer is left bound to `target`.
void uploadStream(GLenum target, GLuint buffer, const void* data, std::size_t bytes) {
    api.BindBuffer(target, buffer);
    // Orphaning the old storage spares the driver a wait on the previous frame's draws.
    api.BufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

// Scales the three colour components by `k` (the light's intensity, for one) and drops alpha. The
// program that owns `loc` has to be in use.
void setColor3(GLint loc, const Color& c, float k = 1) {
    api.Uniform3f(loc, c.r * k, c.g * k, c.b * k);
}

// Records the attributes in the bound vertex array against the bound GL_ARRAY_BUFFER, so both must
// be bound first. Positions, texture coordinates and colours go to attributes 0, 1 and 2.
void spriteLayout() {
    const GLsizei stride = sizeof(SpriteVertex);
    api.EnableVertexAttribArray(0);
    api.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(SpriteVertex, x)));
    api.EnableVertexAttribArray(1);
    api.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(SpriteVertex, u)));
    api.EnableVertexAttribArray(2);
    api.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, offset(offsetof(SpriteVertex, r)));
}

// Room for `n` elements, grown by half again at least: counts that creep up frame by frame (the
// instances in view, the particles alive) then stop reallocating soon.
template <class T> void roomFor(std::vector<T>& v, std::size_t n) {
    // With a capacity of 100 and 101 wanted, 150 are reserved; with 400 wanted, 400. The vector's
    // size is left as it is, so callers still resize.
    if (v.capacity() < n) v.reserve(std::max(n, v.capacity() + v.capacity() / 2));
}

// The picture's rows in GL's order: row 0 of the data is the picture's top, GL's first row is
// the bottom (v = 0).
void flipRows(const TextureData& t, std::vector<std::uint8_t>& out) {
    // Four bytes a texel. `rgba` must hold width * height * 4 bytes, which texture() and
    // uiTexture() check before they call. In a picture three rows high, output row 0 is source row
    // 2.
    const std::size_t row = static_cast<std::size_t>(t.width) * 4;
    out.resize(row * static_cast<std::size_t>(t.height));
    for (int y = 0; y < t.height; ++y)
        std::copy_n(t.rgba.data() + static_cast<std::size_t>(t.height - 1 - y) * row, row,
                    out.data() + static_cast<std::size_t>(y) * row);
}

// Alpha has factors of its own so that an opaque target stays opaque: drawing alpha 0.5 over 1
// gives 0.5 + 1 * 0.5 = 1. With the colour's factors it would give 0.25 + 0.5 = 0.75.
void blendAlpha() {
    api.Enable(GL_BLEND);
    api.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace

// The outer list becomes a JSON object because each entry is a pair that starts with a string. The
// scene's size starts with a number, so it becomes an array of two. The triangle and particle
// totals are not reported.
nlohmann::json reportJson(const RenderStats& s) {
    return nlohmann::json{{"draws", s.drawCalls},
                          {"meshDraws", s.meshBatches},
                          {"particleDraws", s.particleDraws},
                          {"uiDraws", s.uiDraws},
                          {"instances", s.meshInstances},
                          {"uiElements", s.uiElements},
                          {"scene", {s.sceneWidth, s.sceneHeight}}};
}

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    // A null entry point means that GL's functions were not loaded, so no object can exist.
    // Otherwise the context has to be current here, since the deletes act on that one.
    if (!api.DeleteBuffers) return;
    for (auto& [id, m] : m_meshes) {
        api.DeleteVertexArrays(1, &m.vao);
        api.DeleteBuffers(1, &m.vbo);
        api.DeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : m_textures)
        api.DeleteTextures(1, &t.id);
    freeTarget(m_scene);
    freeTarget(m_final);
    // GL's delete calls skip the name 0, so the arrays here and below may hold objects that were
    // not made, such as the font texture on a system without the font.
    const GLuint buffers[] = {m_instanceVbo, m_particleCornerVbo, m_particleVbo, m_colouredVbo, m_spriteVbo};
    api.DeleteBuffers(static_cast<GLsizei>(std::size(buffers)), buffers);
    const GLuint vaos[] = {m_emptyVao, m_particleVao, m_sphereVao, m_colouredVao, m_spriteVao};
    api.DeleteVertexArrays(static_cast<GLsizei>(std::size(vaos)), vaos);
    const GLuint textures[] = {m_white, m_fontTexture, m_uiAtlasTexture};
    api.DeleteTextures(static_cast<GLsizei>(std::size(textures)), textures);
}

// Needs a current GL context with its functions loaded. A program that fails to build ends the
// call with false and its name in `error`; a missing font or UI glow is only logged, and the
// renderer works without it.
bool GlRenderer::init(ShaderDialect dialect, std::string& error) {
    m_dialect = dialect;
    // `p` points at the member program to fill, so one loop can build the four programs that have
    // no variants.
    struct Build {
        Program* p;
        const char *vs, *fs, *name;
    } builds[] = {{&m_sky, shaders::skyVertex, shaders::skyFragment, "sky"},
                  {&m_coloured, shaders::colouredVertex, shaders::colouredFragment, "line"},
                  {&m_sprite, shaders::spriteVertex, shaders::spriteFragment, "sprite"},
                  {&m_lens, shaders::postVertex, shaders::lensFragment, "lens"}};
    for (const Build& b : builds) {
        std::string e;
        if (!b.p->build(dialect, b.vs, b.fs, e)) {
            error = std::string(b.name) + " program: " + e;
            return false;
        }
    }
    // The position is the variant number with which useMeshProgram() indexes m_mesh, so this order
    // has to agree with what meshVariant() returns. Number 3, for example, is textured and unlit,
    // and 5 is faceted and textured; there is no faceted unlit variant.
    static const char* const meshDefines[6] = {"",
                                               "#define TEXTURED\n",
                                               "#define UNLIT\n",
                                               "#define TEXTURED\n#define UNLIT\n",
                                               "#define FACETED\n",
                                               "#define FACETED\n#define TEXTURED\n"};
    for (int i = 0; i < 6; ++i) {
        MeshProgram& m = m_mesh[i];
        std::string e;
        if (!m.program.build(dialect, shaders::meshVertex, shaders::meshFragment, e, meshDefines[i])) {
            error = std::string("mesh program (") + meshDefines[i] + "): " + e;
            return false;
        }
        const Program& p = m.program;
        // The locations are looked up once and kept per variant, because each program has its own.
        // Drawing a batch then needs no lookup by name.
        m.viewProj = p.uniform("viewProj"), m.lightDir = p.uniform("lightDir");
        m.lightColor = p.uniform("lightColor"), m.ambient = p.uniform("ambient");
        m.cameraPos = p.uniform("cameraPos"), m.tex = p.uniform("tex");
        m.fogRange = p.uniform("fogRange"), m.fogColor = p.uniform("fogColor");
        m.baseColor = p.uniform("baseColor"), m.emission = p.uniform("emission");
        m.uvRect = p.uniform("uvRect");
    }
    // Index 1 is the textured variant, matching the `b.texture ? 1 : 0` in drawParticles().
    for (int i = 0; i < 2; ++i) {
        ParticleProgram& m = m_particle[i];
        std::string e;
        if (!m.program.build(dialect, shaders::particleVertex, shaders::particleFragment, e,
                             i ? "#define TEXTURED\n" : "")) {
            error = "particle program: " + e;
            return false;
        }
        const Program& p = m.program;
        m.view = p.uniform("view"), m.proj = p.uniform("proj"), m.tex = p.uniform("tex");
        m.fogRange = p.uniform("fogRange"), m.fogColor = p.uniform("fogColor");
        m.uvRect = p.uniform("uvRect");
    }
    // Index 1 is the unlit variant, matching the choice drawSpheres() makes from the material.
    for (int i = 0; i < 2; ++i) {
        SphereProgram& m = m_sphere[i];
        std::string e;
        if (!m.program.build(dialect, shaders::sphereVertex, shaders::sphereFragment, e,
                             i ? "#define UNLIT\n" : "")) {
            error = "sphere program: " + e;
            return false;
        }
        const Program& p = m.program;
        m.view = p.uniform("view"), m.proj = p.uniform("proj"), m.baseColor = p.uniform("baseColor");
        m.emission = p.uniform("emission"), m.lightDir = p.uniform("lightDir");
        m.lightColor = p.uniform("lightColor"), m.ambient = p.uniform("ambient");
        m.fogRange = p.uniform("fogRange"), m.fogColor = p.uniform("fogColor");
    }
    {
        // Without the glow the UI still draws, plain.
        std::string e;
        // drawUi() asks this flag before it hands an element to the glow program; while it is
        // false, such elements take the ordinary sprite path.
        m_uiGlowReady = m_uiGlow.build(dialect, e);
        if (!m_uiGlowReady) Log::warning("UI glow program: " + e);
    }
    // The sky and lens passes draw three vertices without a buffer, but a core profile still wants
    // a vertex array bound for a draw.
    api.GenVertexArrays(1, &m_emptyVao);
    api.GenBuffers(1, &m_instanceVbo);

    api.GenVertexArrays(1, &m_particleVao);
    api.BindVertexArray(m_particleVao);
    // A square of side 1 around the origin, its corners in triangle strip order: bottom left,
    // bottom right, top left, top right. Four vertices then make the two triangles.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    api.GenBuffers(1, &m_particleCornerVbo);
    api.BindBuffer(GL_ARRAY_BUFFER, m_particleCornerVbo);
    api.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    api.EnableVertexAttribArray(0);
    api.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    api.GenBuffers(1, &m_particleVbo);
    // These three advance once per instance, not per corner. Their pointers are left for
    // drawParticles(), which sets them anew for each run of batches.
    for (GLuint a = 1; a <= 3; ++a) {
        api.EnableVertexAttribArray(a);
        api.VertexAttribDivisor(a, 1);
    }

    api.GenVertexArrays(1, &m_sphereVao);
    api.BindVertexArray(m_sphereVao);
    // The spheres share the particles' corner square; their per-instance data comes from
    // m_instanceVbo and is pointed at in drawSpheres().
    api.BindBuffer(GL_ARRAY_BUFFER, m_particleCornerVbo);
    api.EnableVertexAttribArray(0);
    api.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // The numbers are those of the mesh instances: 3 and 6 are the first and last columns of the
    // world matrix, 7 the colour. For an evenly scaled sphere these hold the size and the centre,
    // so the two middle columns are not needed.
    for (GLuint a : {3u, 6u, 7u}) {
        api.EnableVertexAttribArray(a);
        api.VertexAttribDivisor(a, 1);
    }

    api.GenVertexArrays(1, &m_colouredVao);
    api.BindVertexArray(m_colouredVao);
    api.GenBuffers(1, &m_colouredVbo);
    api.BindBuffer(GL_ARRAY_BUFFER, m_colouredVbo);
    // 28 bytes a vertex, with the colour 12 bytes in, after the position. drawLines() fills the
    // buffer in this layout.
    const GLsizei cstride = kColouredFloats * sizeof(float);
    api.EnableVertexAttribArray(0);
    api.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, cstride, nullptr);
    api.EnableVertexAttribArray(1);
    api.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, cstride, offset(3 * sizeof(float)));

    api.GenVertexArrays(1, &m_spriteVao);
    api.BindVertexArray(m_spriteVao);
    api.GenBuffers(1, &m_spriteVbo);
    api.BindBuffer(GL_ARRAY_BUFFER, m_spriteVbo);
    spriteLayout();
    // Unbound so that later attribute or index buffer calls do not change the sprite array by
    // accident.
    api.BindVertexArray(0);

    // One white texel leaves a vertex colour as it is when multiplied in. texture() returns it for
    // pictures it can't use, and drawOverlay() uses it for its plain background.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    api.GenTextures(1, &m_white);
    api.BindTexture(GL_TEXTURE_2D, m_white);
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minification filter expects mipmaps, and a texture without them would count as
    // incomplete. Every texture made here has one level, so each gets a filter of its own.
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const std::string fontPath = FontAtlas::defaultFontPath();
    std::string fontError;
    // Stays empty if no font loads, which tells makeUiAtlas() to leave the font out.
    std::vector<std::uint8_t> rgba;
    if (fontPath.empty()) {
        Log::warning("No DejaVu Sans font found on this system: texts are not drawn");
    } else if (!m_font.load(fontPath, fontError)) {
        Log::warning(fontError + ": texts are not drawn");
    } else {
        // White texels whose alpha is the coverage: the sprite shader then draws text and images alike.
        rgba.assign(m_font.alpha().size() * 4, 255);
        // The assignment above set every byte to 255, so only each fourth one changes: a coverage
        // of 128 gives the texel 255, 255, 255, 128.
        for (std::size_t i = 0; i < m_font.alpha().size(); ++i)
            rgba[i * 4 + 3] = m_font.alpha()[i];
        // The font keeps this texture even when the atlas holds a copy, because world texts and
        // the overlay draw with the font's own texture coordinates.
        api.GenTextures(1, &m_fontTexture);
        api.BindTexture(GL_TEXTURE_2D, m_fontTexture);
        api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_font.width(), m_font.height(), 0, GL_RGBA,
                       GL_UNSIGNED_BYTE, rgba.data());
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Has to follow the font's loading: it reads the font's size and copies these texels.
    makeUiAtlas(rgba);
    // Room up front for what a screen full of UI uses, so a frame that first shows a longer text
    // or another picture does not have to grow them.
    m_sprites.reserve(16384);
    // The text slots a busy screen uses, made and given room now rather than when their texts
    // first show: UI texts run to a few lines (a tip, a panel), world texts are short labels.
    m_uiTextCache.resize(64);
    // Only a starting size: textCache() adds slots when a frame shows more texts than this.
    m_worldTextCache.resize(16);
    for (TextLayoutCache& c : m_uiTextCache)
        c.reserve(kTextRoom);
    for (TextLayoutCache& c : m_worldTextCache)
        c.reserve();
    // Reserves memory but adds no entries; uiTexture() extends the list when it meets a higher
    // picture id.
    m_atlasEntries.reserve(1024);
    return true;
}

// Makes the atlas texture and places its two permanent guests, a white texel and the font. Sets
// m_uiWhite and m_uiFont, from which drawUi() takes the texture and mapping for plain rectangles
// and texts.
void GlRenderer::makeUiAtlas(const std::vector<std::uint8_t>& fontRgba) {
    // 2048 texels a side is what every GL ES 3 (and almost every ES 2) device samples; the font
    // takes a 1024 square of it, which leaves room for a few hundred 64-texel sprites.
    GLint maxSize = 0;
    api.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // A device limit of 4096 gives 2048 and one of 1024 gives 1024. If the query leaves 0, the
    // size is still 64 and not an empty texture.
    const int size = std::min(2048, std::max(static_cast<int>(maxSize), 64));
    m_uiAtlas = UiAtlas(size, size);
    api.GenTextures(1, &m_uiAtlasTexture);
    api.BindTexture(GL_TEXTURE_2D, m_uiAtlasTexture);
    // Left unset: only pictures and their borders are ever sampled.
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Placed first, while the atlas is still empty, so that plain rectangles can share the texture
    // and the draw of the pictures around them.
    const UiAtlas::Region w = m_uiAtlas.place(1, 1);
    uploadToAtlas(w, white, 1, 1);
    m_uiWhite = {m_uiAtlasTexture, m_uiAtlas.pointAt(w)};
    // The font's own texture with a default mapping is the fallback. It stays if the atlas has no
    // room for the font; texts then work as before, but each change between text and picture
    // starts a new draw.
    m_uiFont = {m_fontTexture, {}};
    if (!fontRgba.empty()) {
        const UiAtlas::Region f = m_uiAtlas.place(m_font.width(), m_font.height());
        if (f.valid()) {
            uploadToAtlas(f, fontRgba.data(), m_font.width(), m_font.height());
            m_uiFont = {m_uiAtlasTexture, m_uiAtlas.mapping(f)};
        }
    }
}

// `rgba` rows in upload order (the first row goes to v = 0).
void GlRenderer::uploadToAtlas(const UiAtlas::Region& r, const std::uint8_t* rgba, int w, int h) {
    // padded() writes the picture with a border into m_uploadScratch. That has to be another
    // vector than m_flipScratch, because uiTexture() passes m_flipScratch as the source.
    UiAtlas::padded(rgba, w, h, m_uploadScratch);
    api.BindTexture(GL_TEXTURE_2D, m_uiAtlasTexture);
    api.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The region names the picture without its border, so the upload starts kPadding texels before
    // it and is two paddings wider and higher.
    api.TexSubImage2D(GL_TEXTURE_2D, 0, r.x - UiAtlas::kPadding, r.y - UiAtlas::kPadding,
                      w + 2 * UiAtlas::kPadding, h + 2 * UiAtlas::kPadding, GL_RGBA, GL_UNSIGNED_BYTE,
                      m_uploadScratch.data());
}

// Finds the texture an element samples and the mapping that turns its 0 to 1 coordinates into a
// place in that texture. Small filtered pictures live in the atlas; others, and those that no
// longer fit, keep a texture of their own through texture().
GlRenderer::UiTexture GlRenderer::uiTexture(const TextureData* t) {
    // A missing, empty or short picture is drawn as plain white. The casts come before the
    // multiplication because a size such as 40000 by 40000 at four bytes a texel does not fit an
    // int.
    if (!t || t->width <= 0 || t->height <= 0 ||
        t->rgba.size() < static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height) * 4)
        return m_uiAtlasTexture ? m_uiWhite : UiTexture{m_white, {}};
    // Large pictures would crowd out the rest; unfiltered ones must not be sampled linearly.
    constexpr int kLargest = 512;
    // The filter belongs to the whole atlas texture, so an unfiltered picture can't have its own
    // there. A side of exactly 512 still goes into the atlas.
    if (!m_uiAtlasTexture || !t->linearFilter || t->width > kLargest || t->height > kLargest)
        return {texture(t), {}};
    // Entries are indexed by picture id, so memory follows the highest id and not the number of
    // pictures. Id 100 makes 151 entries, which spares a resize for each of the next 50 ids.
    if (t->id >= m_atlasEntries.size()) m_atlasEntries.resize(t->id + 1 + t->id / 2);
    AtlasEntry& a = m_atlasEntries[t->id];
    if (a.version != t->version) {
        a.version = t->version;
        // A redrawn picture of the same size keeps its place; another size takes a new one.
        if (!a.region.valid() || a.region.width != t->width || a.region.height != t->height)
            a.region = m_uiAtlas.place(t->width, t->height);
        // Set when the atlas had no room. It holds until the picture's version changes; with no
        // valid region, a place is then asked for again.
        a.own = !a.region.valid();
        if (!a.own) {
            flipRows(*t, m_flipScratch);
            uploadToAtlas(a.region, m_flipScratch.data(), t->width, t->height);
        }
    }
    // texture() has its own version check, so asking it in each frame does not upload again.
    if (a.own) return {texture(t), {}};
    return {m_uiAtlasTexture, m_uiAtlas.mapping(a.region)};
}

// The window's size in pixels, read by the next render(). A side of zero or less makes the
// renderer fall back on the frame's size.
void GlRenderer::setDrawableSize(int w, int h) {
    m_drawableW = w, m_drawableH = h;
}

void GlRenderer::setSceneScale(float scale) {
    // A scale of 0 becomes 0.05, so the scene target keeps some size, and 2 becomes 1: the world
    // is drawn smaller than the picture or equal to it, not larger. The UI is not affected.
    m_sceneScale = std::clamp(scale, 0.05f, 1.0f);
}

// Without a font the base class answers, so that callers still get a width to lay out with.
float GlRenderer::textWidth(const std::string& text, float fontSize) const {
    if (!m_font.loaded()) return RenderBackend::textWidth(text, fontSize);
    return m_font.textWidth(text, fontSize);
}

// --- targets and uploads --------------------------------------------------------------------------

void GlRenderer::makeTarget(Target& t, int w, int h, bool withDepth) {
    // Frees the old objects first, so a change of size does not leak them.
    freeTarget(t);
    t.width = w, t.height = h;
    api.GenTextures(1, &t.color);
    api.BindTexture(GL_TEXTURE_2D, t.color);
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The lens pass samples the scene between texels, so it needs filtering; clamping makes
    // samples past the border repeat the edge instead of wrapping to the other side.
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    api.GenFramebuffers(1, &t.fbo);
    api.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    api.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    // The scene needs depth for its meshes. The final target takes only the lens pass or the copy
    // and the UI, none of which test depth.
    if (withDepth) {
        api.GenRenderbuffers(1, &t.depth);
        api.BindRenderbuffer(GL_RENDERBUFFER, t.depth);
        api.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        api.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    // Only logged. The target keeps its object names, so freeTarget() can still delete them. The
    // new framebuffer stays bound, which is why render() binds its own afterwards.
    if (api.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::error("The renderer's offscreen framebuffer is incomplete");
}

// Deletes what exists and resets the names and the size to their defaults, so a second call finds
// nothing to delete.
void GlRenderer::freeTarget(Target& t) {
    if (t.fbo) api.DeleteFramebuffers(1, &t.fbo);
    if (t.color) api.DeleteTextures(1, &t.color);
    if (t.depth) api.DeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

// Makes a target again only when its size changed. m_final is kept at the picture's size even in
// frames that don't draw into it, because lastFrame() takes the size from it when the picture was
// composed in the window.
void GlRenderer::ensureTargets(int w, int h, int sw, int sh) {
    if (m_scene.width != sw || m_scene.height != sh) makeTarget(m_scene, sw, sh, true);
    if (m_final.width != w || m_final.height != h) makeTarget(m_final, w, h, false);
}

// Returns the GPU copy of a mesh, uploading it on first use or when its version differs. Changed
// vertices under an unchanged version are not noticed.
GlRenderer::GpuMesh& GlRenderer::mesh(const MeshData& m) {
    GpuMesh& g = m_meshes[m.id];
    if (g.vao && g.version == m.version) return g;
    // A new version refills the same objects, so their names are made once per mesh id.
    if (!g.vao) {
        api.GenVertexArrays(1, &g.vao);
        api.GenBuffers(1, &g.vbo);
        api.GenBuffers(1, &g.ibo);
    }
    g.version = m.version;
    std::vector<float> v;
    v.reserve(m.positions.size() * 8);
    // Positions decide the vertex count. A vertex beyond the end of the normals gets one pointing
    // up, and one beyond the end of the texture coordinates gets 0, 0.
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        const Vec3 p = m.positions[i];
        const Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
        const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0, 0);
        v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    // Indices past the vertex list would read outside the buffer: drop such triangles.
    std::vector<std::uint32_t> idx;
    idx.reserve(m.indices.size());
    // Steps over whole triangles: of 7 indices the last is ignored and at most two triangles
    // result.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
        if (m.indices[i] < m.positions.size() && m.indices[i + 1] < m.positions.size() &&
            m.indices[i + 2] < m.positions.size())
            idx.insert(idx.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
    // Counts what was kept. A mesh that lost all its triangles has 0 here, and drawMeshes() passes
    // over it.
    g.indexCount = static_cast<GLsizei>(idx.size());
    g.faceted = !m.normals.empty();
    // A mesh counts as faceted if it has normals and, in every kept triangle, the three corners
    // have exactly the same one. The first triangle that differs ends the loop. meshVariant()
    // receives the result and chooses the program with it.
    for (std::size_t i = 0; g.faceted && i + 2 < idx.size(); i += 3) {
        // Falls back on the same upward normal as the vertices above, so the test judges what was
        // uploaded.
        auto normal = [&m](std::uint32_t k) { return k < m.normals.size() ? m.normals[k] : Vec3(0, 1, 0); };
        g.faceted = normal(idx[i]) == normal(idx[i + 1]) && normal(idx[i]) == normal(idx[i + 2]);
    }
    // The vertex array must be bound first: it records both the attribute pointers and the index
    // buffer bound below, and drawMeshes() later binds nothing but the array to get them back.
    api.BindVertexArray(g.vao);
    api.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                   GL_STATIC_DRAW);
    // 32 bytes a vertex: the normal starts at byte 12 and the texture coordinates at byte 24.
    const GLsizei stride = 8 * sizeof(float);
    api.EnableVertexAttribArray(0);
    api.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    api.EnableVertexAttribArray(1);
    api.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, offset(3 * sizeof(float)));
    api.EnableVertexAttribArray(2);
    api.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, offset(6 * sizeof(float)));
    api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    api.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)),
                   idx.data(), GL_STATIC_DRAW);
    // Attributes 3 to 6 are the columns of the world matrix and 7 is the colour, one set per
    // instance. drawMeshes() points them at the batch's place in the instance buffer before each
    // draw.
    for (GLuint a = 3; a <= 7; ++a) {
        api.EnableVertexAttribArray(a);
        api.VertexAttribDivisor(a, 1);
    }
    api.BindVertexArray(0);
    return g;
}

// Returns the GPU copy of a picture, or the white texel for one that is missing, empty or short of
// data. An upload leaves the picture bound on the active texture unit.
GLuint GlRenderer::texture(const TextureData* t) {
    if (!t || t->width <= 0 || t->height <= 0 ||
        t->rgba.size() < static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height) * 4)
        return m_white;
    GpuTexture& g = m_textures[t->id];
    if (g.id && g.version == t->version) return g.id;
    if (!g.id) api.GenTextures(1, &g.id);
    g.version = t->version;
    flipRows(*t, m_flipScratch);
    api.BindTexture(GL_TEXTURE_2D, g.id);
    // Rows are packed without gaps. Under an alignment of 8, for example, the 12-byte rows of a
    // picture three texels wide would be read as 16 bytes each.
    api.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   m_flipScratch.data());
    // Set with each upload, so a new version may also change the filter.
    const GLint filter = t->linearFilter ? GL_LINEAR : GL_NEAREST;
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return g.id;
}

// --- warm-up --------------------------------------------------------------------------------------

double GlRenderer::warmUp() {
    const auto start = std::chrono::steady_clock::now();
    // Ids from the top of the range: no asset gets them, and nothing here is kept past the end.
    constexpr std::uint32_t kFirstId = 0xFFFFFF00u;
    // Filtered and unfiltered, power-of-two sized and not: a driver may build a variant for each.
    // Meshes and particles sample any texture of a kind alike, so the small ones stand for every
    // size; the UI draws small filtered pictures from its atlas and only large ones from their own.
    struct Kind {
        int w, h;
        bool linear;
    };
    // 2 and 1024 are powers of two, 3 and 520 are not. The last two are wider than the 512 limit
    // in uiTexture(), so the UI draws them from their own textures although they are filtered.
    const Kind kinds[] = {{2, 2, true},  {2, 2, false},   {3, 3, true},
                          {3, 3, false}, {1024, 1, true}, {520, 2, true}};
    // Sized once and not grown afterwards, because the batches below keep pointers to its
    // elements.
    std::vector<TextureData> textures(std::size(kinds));
    for (std::size_t i = 0; i < textures.size(); ++i) {
        TextureData& t = textures[i];
        t.id = kFirstId + static_cast<std::uint32_t>(i);
        t.width = kinds[i].w, t.height = kinds[i].h;
        t.linearFilter = kinds[i].linear;
        t.rgba.assign(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4, 255);
    }
    const std::size_t worldTextures = 4; // the small ones
    // The null entry stands for no texture, which gives five cases with the four small pictures.
    std::vector<const TextureData*> worldKinds{nullptr};
    for (std::size_t i = 0; i < worldTextures; ++i)
        worldKinds.push_back(&textures[i]);

    MeshData tri;
    tri.id = kFirstId;
    tri.positions = {{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}};
    tri.normals.assign(3, Vec3(0, 0, -1));
    tri.uvs = {{0, 0}, {0.5f, 1}, {1, 0}};
    tri.indices = {0, 1, 2};
    // The same triangle with a normal of its own at each corner: the smooth-lit programs.
    MeshData smooth = tri;
    // Needs an id of its own: mesh() caches by id and would otherwise take it for the flat
    // triangle.
    smooth.id = kFirstId + 1;
    smooth.normals = {{0, 0.1f, -1}, {0.1f, 0, -1}, {0, 0, -1}};

    // Two frames: the second lists everything in the opposite order (so what came first, at the
    // start of a buffer, now comes later) and goes through the lens.
    for (int pass = 0; pass < 2; ++pass) {
        RenderFrame f;
        f.camera.enabled = true;
        f.sky.enabled = true;
        f.fog.enabled = true;
        f.lensDistortion = pass == 1 ? 0.1f : 0.0f;
        std::vector<MeshBatch> batches;
        // Two transparencies, two lightings, five textures and two shapes make 40 batches; with a
        // lit and an unlit sphere there are 42 in each frame.
        for (int transparent = 0; transparent < 2; ++transparent) {
            for (int unlit = 0; unlit < 2; ++unlit) {
                for (const TextureData* t : worldKinds) {
                    for (const MeshData* shape : {&tri, &smooth}) {
                        MeshBatch& b = batches.emplace_back();
                        b.mesh = shape;
                        b.material.transparent = transparent == 1;
                        b.material.unlit = unlit == 1;
                        b.material.texture = t;
                        b.instances.emplace_back().world = glm::translate(Mat4(1.0f), Vec3(0, 0, 3));
                    }
                }
                // Only opaque, because drawsAsSpheres() turns transparent batches down.
                if (transparent == 0) { // the spheres' own program, lit and unlit
                    MeshBatch& b = batches.emplace_back();
                    b.mesh = &builtinMesh(BuiltinMesh::Sphere);
                    b.material.unlit = unlit == 1;
                    // A scale of 0.2 makes the radius 0.1. drawsAsSpheres() asks for three radii
                    // plus the near distance between eye and centre, so an eye at the origin, 3
                    // units away, leaves ample room.
                    b.instances.emplace_back().world =
                        glm::scale(glm::translate(Mat4(1.0f), Vec3(0, 0, 3)), Vec3(0.2f));
                }
            }
        }
        std::vector<ParticleBatch> particleBatches;
        for (int additive = 1; additive >= 0; --additive) {
            for (const TextureData* t : worldKinds) {
                ParticleBatch& b = particleBatches.emplace_back();
                b.texture = t;
                b.additive = additive == 1;
                b.count = 8; // more than a few: the next batch starts well into the buffer
            }
        }
        if (pass == 1) {
            std::reverse(batches.begin(), batches.end());
            std::reverse(particleBatches.begin(), particleBatches.end());
        }
        f.meshBatches = std::move(batches);
        std::uint32_t first = 0;
        // Ranges are given out after the reversal, so they follow the final order of the list: 0,
        // 8, 16 and so on, up to 80 particles in ten batches.
        for (ParticleBatch& b : particleBatches) {
            b.first = first;
            first += b.count;
        }
        f.particleBatches = std::move(particleBatches);
        f.particles.resize(first);
        for (RenderParticle& p : f.particles)
            p.position = Vec3(0, 0, 3);
        f.linePoints = {{Vec3(-1, 0, 3), 0.1f, Color::white()}, {Vec3(1, 0, 3), 0.1f, Color::white()}};
        // One open line over the two points: first point 0, count 2, no loop.
        f.lines.push_back({0, 2, false});
        WorldText& shadowed = f.worldTexts.emplace_back();
        shadowed.text = "0";
        shadowed.position = Vec3(0, 0, 3);
        shadowed.shadow = Color(0, 0, 0, 0.5f);
        // push_back may move the elements, after which `shadowed` no longer refers to one. The
        // copy is therefore changed through back().
        f.worldTexts.push_back(shadowed);
        f.worldTexts.back().shadow = Color(0, 0, 0, 0);

        // The reference it returns holds only until the next element is added, so each one is
        // filled in before image() is called again.
        auto image = [&f](const TextureData* t) -> UiElement& {
            UiElement& e = f.uiElements.emplace_back();
            e.min = {0, 0}, e.max = {4, 4};
            e.texture = t;
            return e;
        };
        UiElement& text = f.uiElements.emplace_back();
        text.type = UiElementType::Text;
        text.text = "0";
        text.max = {16, 16};
        image(nullptr);
        // Small filtered pictures are left out: uiTexture() would give them atlas entries, and
        // that list is indexed by id, which the very high ids used here must not reach.
        for (std::size_t i = 0; i < textures.size(); ++i)
            if (!textures[i].linearFilter || textures[i].width > 512) image(&textures[i]);
        UiElement& clipped = image(nullptr);
        clipped.clipped = true;
        clipped.clipMax = {2, 2};
        UiElement& glow = image(nullptr);
        glow.materialId = 1;
        glow.materialFloats.emplace_back(UiGlow::kSeedName, 0.0f);
        render(f);
    }

    // Nothing of it stays: its uploads go, and the next frame is the first one.
    for (const MeshData* shape : {&tri, &smooth}) {
        if (auto it = m_meshes.find(shape->id); it != m_meshes.end()) {
            api.DeleteVertexArrays(1, &it->second.vao);
            api.DeleteBuffers(1, &it->second.vbo);
            api.DeleteBuffers(1, &it->second.ibo);
            m_meshes.erase(it);
        }
    }
    // Pictures that were not uploaded have no entry, hence the lookup before deleting.
    for (const TextureData& t : textures) {
        if (auto it = m_textures.find(t.id); it != m_textures.end()) {
            api.DeleteTextures(1, &it->second.id);
            m_textures.erase(it);
        }
    }
    // Waits until GL has carried out all of it, so the time returned includes that work and the
    // first real frame does not wait for it.
    api.Finish();
    // lastFrame() now returns an empty picture and saveScreenshot() refuses, as before any frame.
    m_hasFrame = false;
    m_stats = RenderStats{};
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// --- the frame ------------------------------------------------------------------------------------

void GlRenderer::render(const RenderFrame& f) {
    m_stats = RenderStats{};
    // The frame's own size wins, then the window's, and 1 as a last resort, so the targets and the
    // aspect ratio never get a zero.
    const int w = f.screenWidth > 0 ? f.screenWidth : std::max(m_drawableW, 1);
    const int h = f.screenHeight > 0 ? f.screenHeight : std::max(m_drawableH, 1);
    const bool scaled = m_sceneScale < 1;
    // A width of 1366 at a scale of 0.75 is 1024.5 and rounds to 1025. The lower bound of 1 keeps
    // a tiny picture from vanishing.
    const int sw = scaled ? std::max(1, static_cast<int>(std::lround(w * m_sceneScale))) : w;
    const int sh = scaled ? std::max(1, static_cast<int>(std::lround(h * m_sceneScale))) : h;
    ensureTargets(w, h, sw, sh);
    m_stats.sceneWidth = sw, m_stats.sceneHeight = sh;

    api.BindFramebuffer(GL_FRAMEBUFFER, m_scene.fbo);
    api.Viewport(0, 0, sw, sh);
    // A clear obeys the scissor rectangle and the depth mask, so both are reset first; otherwise
    // old pixels or old depths could survive it.
    api.Disable(GL_SCISSOR_TEST);
    api.DepthMask(GL_TRUE);
    const Color& bg = f.camera.background;
    // The target starts opaque, and blendAlpha() keeps it so.
    api.ClearColor(bg.r, bg.g, bg.b, 1);
    api.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (f.camera.enabled) {
        const Mat4 view = f.camera.view();
        // The aspect comes from the full picture and not from the rounded scene size, because the
        // scene is stretched back to w by h.
        const Mat4 proj = f.camera.projection(static_cast<float>(w) / static_cast<float>(h));
        const Mat4 viewProj = proj * view;
        api.Enable(GL_DEPTH_TEST);
        // Less-or-equal lets the sky pass at the far plane, where its depth equals the cleared
        // value of 1. A strict less would reject it.
        api.DepthFunc(GL_LEQUAL);
        // Has to come before both mesh passes: they read ranges of this one buffer, and it marks
        // the programs' uniforms as out of date.
        uploadInstances(f);
        drawMeshes(f, view, proj, false);
        // The sky lies behind everything (at the far plane, tested against what the opaque meshes
        // left in the depth buffer): only the pixels they leave open run its shader.
        if (f.camera.clearToSky && f.sky.enabled) drawSky(f, viewProj);
        drawMeshes(f, view, proj, true);
        drawLines(f, viewProj);
        drawParticles(f, view, proj);
        drawWorldTexts(f, viewProj);
        api.Disable(GL_DEPTH_TEST);
        api.DepthMask(GL_TRUE);
    }

    const int dw = m_drawableW > 0 ? m_drawableW : w, dh = m_drawableH > 0 ? m_drawableH : h;
    m_hasFrame = true;
    // Composing in the window needs equal sizes, since the UI is drawn in picture pixels and could
    // not be stretched afterwards. The null m_composed set below tells lastFrame() to read the
    // window instead of a target.
    if (m_composeInWindow && dw == w && dh == h) {
        // The lens pass, or the copy (stretching a scene drawn smaller), writes the window's back
        // buffer and the UI goes over it there at full size.
        m_composed = nullptr;
        if (f.lensDistortion != 0) {
            api.BindFramebuffer(GL_FRAMEBUFFER, 0);
            api.Viewport(0, 0, w, h);
            drawLens(f);
        } else {
            // Without scaling the copy is texel for texel, so the nearest filter loses nothing; a
            // smaller scene is smoothed as it grows.
            api.BindFramebuffer(GL_READ_FRAMEBUFFER, m_scene.fbo);
            api.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            api.BlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                                scaled ? GL_LINEAR : GL_NEAREST);
            ++m_stats.drawCalls;
            // Binds the window for reading and drawing again after the two were split for the
            // copy.
            api.BindFramebuffer(GL_FRAMEBUFFER, 0);
            api.Viewport(0, 0, w, h);
        }
        drawUi(f, w, h);
        return;
    }

    // Without distortion the UI goes straight over the world: one full-screen pass fewer. A world
    // drawn smaller is stretched by the lens pass, or else copied up, before the UI goes on at
    // full size.
    m_composed = &m_scene;
    // The lens pass samples the scene's texture, and GL does not define reading a texture while
    // drawing into it. Its output therefore goes to the second target.
    if (f.lensDistortion != 0) {
        api.BindFramebuffer(GL_FRAMEBUFFER, m_final.fbo);
        api.Viewport(0, 0, w, h);
        drawLens(f);
        m_composed = &m_final;
    } else if (scaled) {
        api.BindFramebuffer(GL_READ_FRAMEBUFFER, m_scene.fbo);
        api.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_final.fbo);
        api.BlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        api.BindFramebuffer(GL_FRAMEBUFFER, m_final.fbo);
        api.Viewport(0, 0, w, h);
        m_composed = &m_final;
        ++m_stats.drawCalls;
    }
    // The target m_composed names is bound with a viewport of w by h in each case; an unscaled
    // scene still has both from the start of the frame.
    drawUi(f, w, h);

    // The composed picture to the window, scaled if the window is another size.
    // The scene's target is not the picture's size when scaled; the picture is.
    assert(m_composed->width == w && m_composed->height == h);
    // A 1280 by 720 picture in a 1920 by 1080 window is stretched with the linear filter; at equal
    // sizes the copy is exact.
    api.BindFramebuffer(GL_READ_FRAMEBUFFER, m_composed->fbo);
    api.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    api.BlitFramebuffer(0, 0, w, h, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT,
                        (dw == w && dh == h) ? GL_NEAREST : GL_LINEAR);
    api.BindFramebuffer(GL_FRAMEBUFFER, 0);
    ++m_stats.drawCalls;
}

// Looks the locations up by name, for programs whose locations are not stored. The third part of
// fogRange is a switch, 1 or 0. The program has to be in use already.
void GlRenderer::setFog(const Program& p, const RenderFrame& f) {
    api.Uniform3f(p.uniform("fogRange"), f.fog.start, f.fog.end, f.fog.enabled ? 1.0f : 0.0f);
    setColor3(p.uniform("fogColor"), f.fog.color);
}

void GlRenderer::drawSky(const RenderFrame& f, const Mat4& viewProj) {
    // Depth tested (set by the caller), never written: the sky is at the far plane.
    api.Disable(GL_BLEND);
    // The covering triangle must not be lost to the culling or the blending a mesh pass may have
    // set.
    api.Disable(GL_CULL_FACE);
    api.DepthMask(GL_FALSE);
    m_sky.use();
    // The sky's program replaced the mesh program, so the transparent pass that follows has to
    // bind its own again.
    m_meshProgramInUse = -1;
    // The inverse leads from positions on the screen back to the world, from which a view
    // direction per pixel can be had.
    const Mat4 inv = glm::inverse(viewProj);
    api.UniformMatrix4fv(m_sky.uniform("invViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    setColor3(m_sky.uniform("skyTop"), f.sky.top);
    setColor3(m_sky.uniform("skyHorizon"), f.sky.horizon);
    setColor3(m_sky.uniform("skyBottom"), f.sky.bottom);
    api.BindVertexArray(m_emptyVao);
    api.DrawArrays(GL_TRIANGLES, 0, 3);
    ++m_stats.drawCalls;
    api.DepthMask(GL_TRUE);
}

// Gathers the instances of the opaque and transparent batches into one buffer, in list order.
// drawMeshes() finds a batch by counting instances in the same order, so both must skip the same
// batches: those without a mesh.
void GlRenderer::uploadInstances(const RenderFrame& f) {
    // The uniforms hold last frame's camera, light and fog. Clearing the flags has them set again
    // on each program's first use, and this happens even in a frame without instances.
    for (MeshProgram& m : m_mesh)
        m.ready = false;
    for (SphereProgram& m : m_sphere)
        m.ready = false;
    m_meshProgramInUse = -1;
    std::size_t total = 0;
    for (const MeshBatch& b : f.meshBatches)
        if (b.mesh) total += b.instances.size();
    if (total == 0) return;
    roomFor(m_scratch, total * kInstanceFloats);
    m_scratch.resize(total * kInstanceFloats);
    float* out = m_scratch.data();
    for (const MeshBatch& b : f.meshBatches) {
        if (!b.mesh) continue;
        // If the first batch has 3 instances, the second starts at float 60, which is byte 240.
        for (const MeshInstance& in : b.instances) {
            // glm stores matrices by column, so floats 0 to 3 are the first column and 12 to 15
            // the position.
            std::copy_n(glm::value_ptr(in.world), 16, out);
            out[16] = in.color.r, out[17] = in.color.g, out[18] = in.color.b, out[19] = in.color.a;
            out += kInstanceFloats;
        }
    }
    uploadStream(GL_ARRAY_BUFFER, m_instanceVbo, m_scratch.data(), m_scratch.size() * sizeof(float));
}

// Binds a variant if another program is in use, and sets the uniforms that hold for the whole
// frame on its first use after uploadInstances(). What differs per batch is left to drawMeshes().
GlRenderer::MeshProgram& GlRenderer::useMeshProgram(const RenderFrame& f, const Mat4& viewProj, int variant) {
    MeshProgram& m = m_mesh[variant];
    if (m_meshProgramInUse != variant) {
        m.program.use();
        m_meshProgramInUse = variant;
    }
    // Uniform values stay with their program while others are in use, so once a frame is enough.
    if (m.ready) return m;
    m.ready = true;
    api.UniformMatrix4fv(m.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    // Normalising a zero vector would divide by zero; a light without direction shines straight
    // down.
    const Vec3 dir = glm::length(f.light.direction) > 0 ? glm::normalize(f.light.direction) : Vec3(0, -1, 0);
    api.Uniform3f(m.lightDir, dir.x, dir.y, dir.z);
    setColor3(m.lightColor, f.light.color, f.light.intensity);
    setColor3(m.ambient, f.light.ambient);
    api.Uniform3f(m.cameraPos, f.camera.position.x, f.camera.position.y, f.camera.position.z);
    api.Uniform1i(m.tex, 0);
    api.Uniform3f(m.fogRange, f.fog.start, f.fog.end, f.fog.enabled ? 1.0f : 0.0f);
    setColor3(m.fogColor, f.fog.color);
    return m;
}

// Decides whether a batch can be drawn as camera-facing squares instead of sphere meshes. That
// takes an opaque, untextured built-in sphere, a perspective camera and instances that stay round
// and far enough from the eye. One unfit instance sends the whole batch the ordinary way.
bool GlRenderer::drawsAsSpheres(const RenderFrame& f, const MeshBatch& b) {
    const MeshData* m = b.mesh;
    if (b.material.transparent || b.material.texture || f.camera.orthographic ||
        (m != &builtinMesh(BuiltinMesh::Sphere) && m != &builtinMesh(BuiltinMesh::SphereLow) &&
         m != &builtinMesh(BuiltinMesh::SphereTiny)))
        return false;
    for (const MeshInstance& in : b.instances) {
        // The matrix's first three columns are the scaled axes. The sphere stays round if they are
        // equally long and at right angles.
        const Vec3 x(in.world[0]), y(in.world[1]), z(in.world[2]);
        const float xx = glm::dot(x, x);
        // Relative to the squared length, so large and small spheres are judged alike: at a scale
        // of 2, xx is 4 and the tolerance 0.0004.
        const float tolerance = xx * 1e-4f;
        // Written as a negated comparison so that a NaN fails as well as a zero scale. The last
        // row has to be exactly 0, 0, 0, 1.
        if (!(xx > 0) || std::fabs(glm::dot(y, y) - xx) > tolerance ||
            std::fabs(glm::dot(z, z) - xx) > tolerance || std::fabs(glm::dot(x, y)) > tolerance ||
            std::fabs(glm::dot(y, z)) > tolerance || std::fabs(glm::dot(z, x)) > tolerance ||
            in.world[0][3] != 0 || in.world[1][3] != 0 || in.world[2][3] != 0 || in.world[3][3] != 1)
            return false;
        // Three radii from the eye at least, and past the near plane: the square stays in front.
        const float r = 0.5f * std::sqrt(xx);
        const float d = glm::length(Vec3(in.world[3]) - f.camera.position);
        if (!(d > 3 * r + f.camera.nearClip)) return false;
    }
    return true;
}

// Draws one square per instance with the sphere program. `first` is the batch's first instance in
// m_instanceVbo, counted by drawMeshes(), which must have set the depth and blend state.
void GlRenderer::drawSpheres(const RenderFrame& f, const Mat4& view, const Mat4& proj, const MeshBatch& b,
                             std::size_t first) {
    const RenderMaterial& m = b.material;
    SphereProgram& p = m_sphere[m.unlit ? 1 : 0];
    p.program.use();
    // Tells useMeshProgram() that its program is no longer bound, so the next mesh batch binds it
    // again.
    m_meshProgramInUse = -1;
    if (!p.ready) {
        p.ready = true;
        api.UniformMatrix4fv(p.view, 1, GL_FALSE, glm::value_ptr(view));
        api.UniformMatrix4fv(p.proj, 1, GL_FALSE, glm::value_ptr(proj));
        const Vec3 dir =
            glm::length(f.light.direction) > 0 ? glm::normalize(f.light.direction) : Vec3(0, -1, 0);
        // This program gets its light in view space, unlike the mesh programs, which get it in
        // world space. The 3 by 3 part turns the direction without moving it.
        const Vec3 viewDir = glm::mat3(view) * dir;
        api.Uniform3f(p.lightDir, viewDir.x, viewDir.y, viewDir.z);
        setColor3(p.lightColor, f.light.color, f.light.intensity);
        setColor3(p.ambient, f.light.ambient);
        api.Uniform3f(p.fogRange, f.fog.start, f.fog.end, f.fog.enabled ? 1.0f : 0.0f);
        setColor3(p.fogColor, f.fog.color);
    }
    api.Uniform4f(p.baseColor, m.color.r, m.color.g, m.color.b, m.color.a);
    setColor3(p.emission, m.emission);
    // The squares' winding is not that of the meshes, so culling is off for this draw. It goes
    // back on below because drawMeshes() enables it once for its whole pass.
    api.Disable(GL_CULL_FACE);
    api.BindVertexArray(m_sphereVao);
    api.BindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    const std::size_t base = first * kInstanceFloats * sizeof(float);
    // Only the first column, the position 48 bytes in and the colour 64 bytes in are read; the
    // stride still spans the whole 80-byte instance.
    api.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, offset(base));
    api.VertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, offset(base + 12 * sizeof(float)));
    api.VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, offset(base + 16 * sizeof(float)));
    const std::size_t count = b.instances.size();
    api.DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
    api.Enable(GL_CULL_FACE);
    ++m_stats.drawCalls;
    ++m_stats.meshBatches;
    m_stats.meshInstances += static_cast<int>(count);
    m_stats.meshTriangles += 2 * static_cast<long>(count);
}

// Draws the batches whose transparency matches the argument, in list order. Called twice a frame
// over the same instance buffer, once before the sky and once after it.
void GlRenderer::drawMeshes(const RenderFrame& f, const Mat4& view, const Mat4& proj, bool transparent) {
    const Mat4 viewProj = proj * view;
    // Opaque batches first, then (after the sky) the transparent ones over them: they test depth,
    // never write it, so a see-through object shows whatever was drawn behind it.
    bool any = false;
    // Counts the instances of each batch with a mesh, even those this pass leaves out, because
    // uploadInstances() stored them all. Skipping before the addition would shift the later
    // batches onto the wrong instances.
    std::size_t first = 0;
    for (const MeshBatch& b : f.meshBatches) {
        if (!b.mesh) continue;
        const std::size_t count = b.instances.size();
        const std::size_t start = first;
        first += count;
        if (count == 0 || b.material.transparent != transparent) continue;
        const bool spheres = drawsAsSpheres(f, b);
        GpuMesh* gm = spheres ? nullptr : &mesh(*b.mesh);
        if (gm && gm->indexCount == 0) continue;
        // State is set at the first batch that is really drawn, so a pass with nothing to draw
        // changes none of it.
        if (!any) {
            any = true;
            api.Enable(GL_CULL_FACE);
            api.CullFace(GL_BACK);
            api.FrontFace(GL_CW); // the view mirrors the left-handed world, see RenderFrame.h
            api.ActiveTexture(GL_TEXTURE0);
            if (transparent) {
                blendAlpha();
                api.DepthMask(GL_FALSE);
            } else {
                api.Disable(GL_BLEND);
                api.DepthMask(GL_TRUE);
            }
        }
        if (spheres) {
            drawSpheres(f, view, proj, b, start);
            continue;
        }
        const GpuMesh& g = *gm;
        const RenderMaterial& m = b.material;
        const MeshProgram& p = useMeshProgram(f, viewProj, meshVariant(m, g.faceted));
        api.Uniform4f(p.baseColor, m.color.r, m.color.g, m.color.b, m.color.a);
        setColor3(p.emission, m.emission);
        // The program without texture has no use for the rectangle or the binding, so both are
        // left alone.
        if (m.texture) {
            api.Uniform4f(p.uvRect, m.uvRect.x, m.uvRect.y, m.uvRect.z, m.uvRect.w);
            api.BindTexture(GL_TEXTURE_2D, texture(m.texture));
        }
        api.BindVertexArray(g.vao);
        // An attribute pointer takes the buffer bound at the time of the call, so this binding has
        // to come before the loop.
        api.BindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
        const GLsizei stride = kInstanceFloats * sizeof(float);
        // The batch is reached by moving the pointers, since GL ES 3 has no draw call with a first
        // instance. With start = 3 the columns lie at bytes 240, 256, 272 and 288 and the colour
        // at 304.
        const std::size_t base = start * kInstanceFloats * sizeof(float);
        for (GLuint c = 0; c < 4; ++c)
            api.VertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                    offset(base + c * 4 * sizeof(float)));
        api.VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, offset(base + 16 * sizeof(float)));
        api.DrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                  static_cast<GLsizei>(count));
        ++m_stats.drawCalls;
        ++m_stats.meshBatches;
        m_stats.meshInstances += static_cast<int>(count);
        m_stats.meshTriangles += static_cast<long>(g.indexCount / 3) * static_cast<long>(count);
    }
    if (!any) return;
    api.BindVertexArray(0);
    // Depth writes are restored after the transparent pass. Culling goes off because the ribbons,
    // billboards and texts that follow may face either way.
    api.DepthMask(GL_TRUE);
    api.Disable(GL_CULL_FACE);
}

void GlRenderer::drawLines(const RenderFrame& f, const Mat4& viewProj) {
    // Camera-facing ribbons: at each point the strip is widened across the line and the view ray.
    m_scratch.clear();
    const Vec3 cam = f.camera.position;
    // The viewing direction in world space; the camera looks along its own +z.
    const Vec3 camForward = f.camera.rotation * Vec3(0, 0, 1);
    for (const RenderLine& l : f.lines) {
        // A line needs two points for a segment, and one that reaches past the point list is left
        // out whole.
        if (l.count < 2 || l.first + l.count > f.linePoints.size()) continue;
        const LinePoint* p = f.linePoints.data() + l.first;
        const std::uint32_t n = l.count;
        // Half the ribbon's width at point i, as a vector to one side. Both segments that meet at
        // a point use the same one, so they join without a gap.
        auto side = [&](std::uint32_t i) {
            // The direction at a point runs from the one before to the one after. With four
            // points, point 0 looks at 0 and 1 in an open line and at 3 and 1 in a loop.
            const std::uint32_t prev = i > 0 ? i - 1 : (l.loop ? n - 1 : 0);
            const std::uint32_t next = i + 1 < n ? i + 1 : (l.loop ? 0 : n - 1);
            Vec3 t = p[next].position - p[prev].position;
            // Points on the same spot give no direction, and normalising a zero vector below would
            // yield NaN, so some axis is taken instead.
            if (glm::length(t) < 1e-6f) t = Vec3(1, 0, 0);
            // In an orthographic view all rays are parallel, so the camera's position plays no
            // part.
            Vec3 toCam = f.camera.orthographic ? -camForward : cam - p[i].position;
            Vec3 s = glm::cross(t, toCam);
            // A line that points straight at the eye leaves the cross product near zero. The
            // world's up serves next, and the x axis if the line is vertical as well.
            if (glm::length(s) < 1e-6f) s = glm::cross(t, Vec3(0, 1, 0));
            if (glm::length(s) < 1e-6f) s = Vec3(1, 0, 0);
            return glm::normalize(s) * (p[i].width * 0.5f);
        };
        auto push = [&](const Vec3& v, const Color& c) {
            m_scratch.insert(m_scratch.end(), {v.x, v.y, v.z, c.r, c.g, c.b, c.a});
        };
        // Three points make two segments in an open line and three in a loop, where the last one
        // leads back to point 0 through the modulo below.
        const std::uint32_t segments = l.loop ? n : n - 1;
        Vec3 s0 = side(0);
        for (std::uint32_t i = 0; i < segments; ++i) {
            const std::uint32_t j = (i + 1) % n;
            const Vec3 s1 = side(j);
            const LinePoint &a = p[i], &b = p[j];
            // Two triangles a segment: six vertices of seven floats, 42 floats in all.
            push(a.position - s0, a.color), push(a.position + s0, a.color), push(b.position + s1, b.color);
            push(a.position - s0, a.color), push(b.position + s1, b.color), push(b.position - s1, b.color);
            s0 = s1;
        }
    }
    if (m_scratch.empty()) return;
    uploadStream(GL_ARRAY_BUFFER, m_colouredVbo, m_scratch.data(), m_scratch.size() * sizeof(float));
    // m_meshProgramInUse is not reset here: both mesh passes are over by now, and
    // uploadInstances() resets it in the next frame.
    m_coloured.use();
    api.UniformMatrix4fv(m_coloured.uniform("viewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    api.Uniform3f(m_coloured.uniform("cameraPos"), cam.x, cam.y, cam.z);
    setFog(m_coloured, f);
    blendAlpha();
    // The ribbons are tested against the meshes' depths but leave none, so what is drawn later is
    // not cut by them.
    api.DepthMask(GL_FALSE);
    api.BindVertexArray(m_colouredVao);
    api.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_scratch.size() / kColouredFloats));
    ++m_stats.drawCalls;
    api.DepthMask(GL_TRUE);
}

// Uploads all particles once, then draws the batches as ranges of that buffer, joining neighbours
// where it can. One particle is one instance of the corner square.
void GlRenderer::drawParticles(const RenderFrame& f, const Mat4& view, const Mat4& proj) {
    if (f.particles.empty() || f.particleBatches.empty()) return;
    roomFor(m_scratch, f.particles.size() * kParticleFloats);
    m_scratch.resize(f.particles.size() * kParticleFloats);
    float* out = m_scratch.data();
    for (const RenderParticle& p : f.particles) {
        // The order has to match the attribute offsets below. The rotation arrives in degrees and
        // leaves in radians: 90 becomes about 1.571.
        const float v[kParticleFloats] = {p.position.x, p.position.y, p.position.z,
                                          p.size,       p.color.r,    p.color.g,
                                          p.color.b,    p.color.a,    p.rotation * math::kDeg2Rad};
        std::copy_n(v, kParticleFloats, out);
        out += kParticleFloats;
    }
    uploadStream(GL_ARRAY_BUFFER, m_particleVbo, m_scratch.data(), m_scratch.size() * sizeof(float));
    m_meshProgramInUse = -1;
    // Billboards are built in view space, where +x is always screen right (the mirror is inside view).
    for (ParticleProgram& p : m_particle) {
        p.program.use();
        api.UniformMatrix4fv(p.view, 1, GL_FALSE, glm::value_ptr(view));
        api.UniformMatrix4fv(p.proj, 1, GL_FALSE, glm::value_ptr(proj));
        api.Uniform1i(p.tex, 0);
        api.Uniform3f(p.fogRange, f.fog.start, f.fog.end, f.fog.enabled ? 1.0f : 0.0f);
        setColor3(p.fogColor, f.fog.color);
    }
    // The loop above ended with the textured program, number 1, in use. Starting from any other
    // value could leave an untextured batch with the wrong program.
    int inUse = 1;
    api.DepthMask(GL_FALSE);
    api.Enable(GL_BLEND);
    api.ActiveTexture(GL_TEXTURE0);
    api.BindVertexArray(m_particleVao);
    api.BindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    const GLsizei stride = kParticleFloats * sizeof(float);
    // Emitters that follow one another in the list and look alike (texture, region, blending)
    // share a draw: their particles lie one after another in the buffer, and instances are
    // drawn in order, so the blend comes out the same.
    auto alike = [](const ParticleBatch& a, const ParticleBatch& b) {
        return a.texture == b.texture && a.uvRect == b.uvRect && a.additive == b.additive;
    };
    const std::size_t n = f.particleBatches.size();
    for (std::size_t i = 0; i < n;) {
        const ParticleBatch& b = f.particleBatches[i++];
        // An empty batch, or one reaching past the particles, is skipped and does not start a run.
        if (b.count == 0 || b.first + b.count > f.particles.size()) continue;
        std::size_t count = b.count;
        while (i < n) {
            const ParticleBatch& next = f.particleBatches[i];
            if (next.count == 0) { // nothing of its own to draw: it neither joins nor breaks the run
                ++i;
                continue;
            }
            // Likeness is not enough: the next batch must begin where the run ends. Batches at 0
            // and 8 with 8 particles each become one draw of 16, while one that starts at 20
            // begins a new run.
            if (!alike(b, next) || next.first != b.first + count ||
                next.first + next.count > f.particles.size())
                break;
            count += next.count;
            ++i;
        }
        // Additive particles add light to the colour and leave the target's alpha as it was.
        if (b.additive)
            api.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            api.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        const int variant = b.texture ? 1 : 0;
        if (variant != inUse) {
            m_particle[variant].program.use();
            inUse = variant;
        }
        api.Uniform4f(m_particle[variant].uvRect, b.uvRect.x, b.uvRect.y, b.uvRect.z, b.uvRect.w);
        if (b.texture) api.BindTexture(GL_TEXTURE_2D, texture(b.texture));
        // The run starts at the first batch's particles: number 8 is at byte 288, its colour at
        // 304 and its rotation at 320.
        const std::size_t base = static_cast<std::size_t>(b.first) * stride;
        api.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, offset(base));
        api.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, offset(base + 4 * sizeof(float)));
        api.VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, offset(base + 8 * sizeof(float)));
        api.DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
        ++m_stats.drawCalls;
        ++m_stats.particleDraws;
        m_stats.particles += static_cast<int>(count);
    }
    api.BindVertexArray(0);
    api.DepthMask(GL_TRUE);
}

// Lays out all world texts into m_sprites, moves them to their places on the CPU and draws them
// together. The depth test is still on from render(), so meshes in front hide them.
void GlRenderer::drawWorldTexts(const RenderFrame& f, const Mat4& viewProj) {
    if (f.worldTexts.empty() || !m_font.loaded()) return;
    m_sprites.clear();
    std::size_t text = 0;
    for (const WorldText& t : f.worldTexts) {
        // Translation and rotation only; the text's size already went into the layout.
        const Mat4 world = glm::translate(Mat4(1.0f), t.position) * glm::mat4_cast(t.rotation);
        // Moves the vertices from `first` to the end, which are those just laid out, from the
        // text's own plane into the world. Calling it with an earlier index would move other texts
        // twice.
        auto place = [&](std::size_t first, Vec2 offset) {
            for (std::size_t i = first; i < m_sprites.size(); ++i) {
                SpriteVertex& v = m_sprites[i];
                const Vec4 p = world * Vec4(v.x + offset.x, v.y + offset.y, 0, 1);
                v.x = p.x, v.y = p.y, v.z = p.z;
            }
        };
        // A fully clear shadow would cost vertices and show nothing. The shadow bypasses the
        // layout cache, whose slots are one per text.
        if (t.shadow.a > 0) { // under the text: laid out first, nudged down and right
            const std::size_t first = m_sprites.size();
            m_font.layout(t.text, t.size, t.alignment, {0, 0}, {0, 0}, t.shadow, m_sprites);
            // The nudge is in the text's own plane, before the rotation, and grows with the text:
            // at size 2 it is 0.14 to the right and down.
            place(first, Vec2(0.07f, -0.07f) * t.size);
        }
        const std::size_t first = m_sprites.size();
        textCache(m_worldTextCache, text++)
            .layout(m_font, t.text, t.size, t.alignment, {0, 0}, {0, 0}, t.color, m_sprites);
        place(first, Vec2(0, 0));
    }
    if (m_sprites.empty()) return;
    m_sprite.use();
    api.UniformMatrix4fv(m_sprite.uniform("mvp"), 1, GL_FALSE, glm::value_ptr(viewProj));
    api.Uniform1i(m_sprite.uniform("tex"), 0);
    blendAlpha();
    api.DepthMask(GL_FALSE);
    // The coordinates were not remapped to the atlas, so the font's own texture has to be bound.
    drawSprites(m_sprites, 0, m_sprites.size(), m_fontTexture);
    api.DepthMask(GL_TRUE);
}

// Covers the bound framebuffer with the distorted scene. The caller binds the target, which must
// not be the scene's own, and sets the viewport.
void GlRenderer::drawLens(const RenderFrame& f) {
    api.Disable(GL_BLEND);
    api.Disable(GL_DEPTH_TEST);
    api.Disable(GL_CULL_FACE);
    m_lens.use();
    api.ActiveTexture(GL_TEXTURE0);
    api.BindTexture(GL_TEXTURE_2D, m_scene.color);
    api.Uniform1i(m_lens.uniform("scene"), 0);
    api.Uniform1f(m_lens.uniform("intensity"), std::clamp(f.lensDistortion, -1.0f, 1.0f));
    api.Uniform1f(m_lens.uniform("aspect"),
                  static_cast<float>(m_scene.width) / static_cast<float>(m_scene.height));
    api.BindVertexArray(m_emptyVao);
    api.DrawArrays(GL_TRIANGLES, 0, 3);
    ++m_stats.drawCalls;
}

// Copies only the given range to the start of the buffer, which is why the draw begins at vertex
// 0. Program, matrix and blending are the caller's to set.
void GlRenderer::drawSprites(const std::vector<SpriteVertex>& v, std::size_t first, std::size_t count,
                             GLuint tex) {
    if (count == 0) return;
    uploadStream(GL_ARRAY_BUFFER, m_spriteVbo, v.data() + first, count * sizeof(SpriteVertex));
    api.ActiveTexture(GL_TEXTURE0);
    api.BindTexture(GL_TEXTURE_2D, tex);
    api.BindVertexArray(m_spriteVao);
    api.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
    ++m_stats.drawCalls;
}

// The i-th text of a frame keeps its layout while it stays the same.
TextLayoutCache& GlRenderer::textCache(std::vector<TextLayoutCache>& caches, std::size_t i) {
    // Growing may move the slots, so a returned reference is good only until the next call; the
    // callers here use it at once.
    if (i >= caches.size()) caches.resize(i + 1);
    return caches[i];
}

void GlRenderer::drawUi(const RenderFrame& f, int w, int h) {
    if (f.uiElements.empty()) return;
    m_sprite.use();
    // One unit is one pixel, with the origin at the bottom left and y pointing up. That is also
    // how glScissor counts, so clip rectangles need no flipping.
    const Mat4 ortho = glm::ortho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -1.0f, 1.0f);
    api.UniformMatrix4fv(m_sprite.uniform("mvp"), 1, GL_FALSE, glm::value_ptr(ortho));
    api.Uniform1i(m_sprite.uniform("tex"), 0);
    blendAlpha();
    // Consecutive elements with the same texture and clip share a draw, their triangles in the
    // elements' order: texts, images and plain rectangles all sample the UI atlas, so a canvas
    // without scroll views or glows is one draw.
    m_sprites.clear();
    std::size_t runStart = 0;
    GLuint runTex = 0;
    bool runClipped = false;
    Vec2 runClipMin{0, 0}, runClipMax{0, 0};
    auto scissor = [&](bool clipped, Vec2 clipMin, Vec2 clipMax) {
        if (clipped) {
            api.Enable(GL_SCISSOR_TEST);
            // Rounded outwards so that partly covered pixels stay: 10.4 to 20.2 becomes 10 to 21,
            // 11 wide. A reversed rectangle gets size 0, which hides its elements; GL rejects a
            // negative one.
            const int x0 = static_cast<int>(std::floor(clipMin.x)),
                      y0 = static_cast<int>(std::floor(clipMin.y));
            const int x1 = static_cast<int>(std::ceil(clipMax.x)),
                      y1 = static_cast<int>(std::ceil(clipMax.y));
            api.Scissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
        } else {
            api.Disable(GL_SCISSOR_TEST);
        }
    };
    // Draws the vertices gathered since runStart with the run's texture and clip. They stay in
    // m_sprites, and moving runStart past them keeps them from being drawn again.
    auto flush = [&] {
        if (m_sprites.size() > runStart) {
            scissor(runClipped, runClipMin, runClipMax);
            drawSprites(m_sprites, runStart, m_sprites.size() - runStart, runTex);
            ++m_stats.uiDraws;
        }
        runStart = m_sprites.size();
    };
    std::size_t text = 0;
    for (const UiElement& e : f.uiElements) {
        UiTexture tex;
        if (e.type == UiElementType::Text) {
            // Skipped before a cache slot is taken, so an empty text does not shift the slots of
            // those after it.
            if (!m_font.loaded() || e.text.empty()) continue;
            tex = m_uiFont;
        } else {
            tex = uiTexture(e.texture);
        }
        // The pending run is drawn first, since the elements before this one belong beneath it.
        if (m_uiGlowReady && UiGlow::wants(e)) {
            // A glowing image is a draw of its own with the glow program.
            flush();
            const std::size_t first = m_sprites.size();
            imageTriangles(e, m_sprites);
            UiAtlas::remap(m_sprites, first, tex.map);
            scissor(e.clipped, e.clipMin, e.clipMax);
            m_uiGlow.draw(e, f.unscaledTime, m_spriteVbo, m_spriteVao, m_sprites, first,
                          m_sprites.size() - first, tex.id, glm::value_ptr(ortho));
            ++m_stats.drawCalls;
            ++m_stats.uiDraws;
            ++m_stats.uiElements;
            // The glow brought its own program, so the sprite program and its uniforms are put
            // back for the runs that follow.
            m_sprite.use();
            api.UniformMatrix4fv(m_sprite.uniform("mvp"), 1, GL_FALSE, glm::value_ptr(ortho));
            api.Uniform1i(m_sprite.uniform("tex"), 0);
            runStart = m_sprites.size();
            // No real texture has the name 0, so the next element sees a change and starts its run
            // with its own texture and clip.
            runTex = 0;
            continue;
        }
        // Clip rectangles are compared only for clipped elements; leftover values in unclipped
        // ones don't break a run.
        if (tex.id != runTex || e.clipped != runClipped ||
            (e.clipped && (e.clipMin != runClipMin || e.clipMax != runClipMax))) {
            flush();
            runTex = tex.id, runClipped = e.clipped, runClipMin = e.clipMin, runClipMax = e.clipMax;
        }
        // Marks where this element's vertices begin, so that the rotation and the remapping leave
        // earlier ones alone.
        const std::size_t first = m_sprites.size();
        if (e.type == UiElementType::Text) {
            textCache(m_uiTextCache, text++)
                .layout(m_font, e.text, e.fontSize, e.alignment, e.min, e.max, e.color, m_sprites);
            // Turned about the middle of the element's box, not of the text inside it.
            if (e.rotation != 0) rotateVertices(m_sprites, first, (e.min + e.max) * 0.5f, e.rotation);
        } else {
            imageTriangles(e, m_sprites);
        }
        // Layouts and images come with coordinates for a whole texture. This moves them into the
        // element's part of the atlas, so it must run once per element.
        UiAtlas::remap(m_sprites, first, tex.map);
        ++m_stats.uiElements;
    }
    flush();
    // The scissor also cuts copies between framebuffers, so leaving it on would crop the picture
    // on its way to the window.
    api.Disable(GL_SCISSOR_TEST);
}

// --- read-back and overlay ------------------------------------------------------------------------

Picture GlRenderer::lastFrame() {
    // Holds before the first render() and after warmUp().
    if (!m_hasFrame) return {};
    if (!m_composed) { // in the window's back buffer, at the picture's size (the scene's may be smaller)
        // A window's back buffer is undefined once it has been swapped, so a frame composed there
        // has to be read before the swap. An overlay drawn by then is part of the picture, unlike
        // with an offscreen target.
        api.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return readFramebuffer(m_final.width, m_final.height);
    }
    api.BindFramebuffer(GL_READ_FRAMEBUFFER, m_composed->fbo);
    Picture p = readFramebuffer(m_composed->width, m_composed->height);
    api.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return p;
}

// Writes the last frame as a PNG and reports failure both in the log and as false. The limits of
// lastFrame() on when to call apply here too.
bool GlRenderer::saveScreenshot(const std::string& path) {
    std::string error;
    if (!m_hasFrame) {
        Log::error(path + ": no frame has been rendered yet");
        return false;
    }
    if (!writePng(path, lastFrame(), error)) {
        Log::error(error);
        return false;
    }
    return true;
}

// Draws lines of text in the window's top left corner, over the finished picture. It goes after
// render(), which would draw over it, and reuses m_sprites. Its two draws add to the last frame's
// draw count.
void GlRenderer::drawOverlay(const std::vector<std::string>& lines) {
    if (lines.empty() || !m_font.loaded()) return;
    const int w = m_drawableW > 0 ? m_drawableW : m_final.width;
    const int h = m_drawableH > 0 ? m_drawableH : m_final.height;
    if (w <= 0 || h <= 0) return;
    api.BindFramebuffer(GL_FRAMEBUFFER, 0);
    api.Viewport(0, 0, w, h);
    api.Disable(GL_DEPTH_TEST);
    api.Disable(GL_SCISSOR_TEST);
    api.Disable(GL_CULL_FACE);
    // A 45th of the shorter side: 24 pixels in a 1920 by 1080 window. At 640 by 480 that would be
    // under 11, so the minimum of 12 applies.
    const float size = std::max(12.0f, static_cast<float>(std::min(w, h)) / 45.0f);
    const float lineH = m_font.lineHeight(size);
    std::string text;
    float widest = 0;
    for (const std::string& l : lines) {
        text += l + "\n";
        widest = std::max(widest, m_font.textWidth(l, size));
    }
    // Removes the break after the last line, which would count as one more, empty line. `lines` is
    // not empty here, so there is one to remove.
    text.pop_back();
    const float pad = size * 0.5f;
    const float top = static_cast<float>(h) - pad;
    // y points up, so the box grows downwards from the window's top edge: a pad, the lines,
    // another pad.
    const float bottom = top - lineH * static_cast<float>(lines.size()) - pad;
    m_sprites.clear();
    UiElement bg;
    bg.min = {0, bottom};
    bg.max = {widest + 3 * pad, static_cast<float>(h)};
    bg.color = Color(0, 0, 0, 0.6f);
    imageTriangles(bg, m_sprites);
    // Background and text share the vector but need different textures, so this index splits them
    // into two draws, the background first.
    const std::size_t textStart = m_sprites.size();
    m_font.layout(text, size, TextAlignment::UpperLeft, {pad, bottom}, {widest + 2 * pad, top},
                  Color(1, 1, 0.6f, 1), m_sprites);
    m_sprite.use();
    const Mat4 ortho = glm::ortho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -1.0f, 1.0f);
    api.UniformMatrix4fv(m_sprite.uniform("mvp"), 1, GL_FALSE, glm::value_ptr(ortho));
    api.Uniform1i(m_sprite.uniform("tex"), 0);
    blendAlpha();
    drawSprites(m_sprites, 0, textStart, m_white);
    drawSprites(m_sprites, textStart, m_sprites.size() - textStart, m_fontTexture);
}

} // namespace booster::gl
