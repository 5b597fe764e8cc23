#pragma once
// The OpenGL renderer: draws a RenderFrame into an offscreen picture (world, the lens-distortion
// pass when the frame has one, UI), then copies it to the window. Keeping the composed picture in its own
// framebuffer lets a screenshot be taken at any time after render() (the window's back buffer is gone after a
// swap) and keeps the debug overlay out of screenshots.
//
// Needs a current GL context with `gl::api` loaded; all calls from the context's thread.
#include "engine/render/RenderFrame.h"
#include "platform/gl/FontAtlas.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/GlShaders.h"
#include "platform/gl/Screenshot.h"
#include "platform/gl/UiAtlas.h"
#include "platform/gl/UiGlow.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace booster::gl {

struct RenderStats {
    int drawCalls = 0;     // every glDraw* of the frame, the copy to the window included
    int meshInstances = 0; // boxes, blocks, ...: instances drawn by the instanced batches
    int meshBatches = 0;
    long meshTriangles = 0; // triangles of the instanced mesh draws (each instance counted)
    int particles = 0;
    int particleDraws = 0;
    int uiElements = 0;
    int uiDraws = 0;                     // the UI's share of drawCalls
    int sceneWidth = 0, sceneHeight = 0; // the 3D scene's pixels (the picture's, at scale 1)
};
// The report's `renderer` section of a windowed run.
nlohmann::json reportJson(const RenderStats& s);

class GlRenderer final : public RenderBackend {
  public:
    GlRenderer();
    ~GlRenderer() override;

    // Builds the programs and buffers and bakes the font. False with `error` when a program does
    // not build; a missing font is only logged (texts are then not drawn).
    bool init(ShaderDialect dialect, std::string& error);
    // The window's size in pixels: where the composed picture is copied to.
    void setDrawableSize(int width, int height);
    // The 3D scene's share of the picture's pixels per axis, in (0, 1] (SceneScaler): below 1 the
    // world is drawn into a smaller target and stretched onto the picture (by the lens pass, or a
    // copy), and the UI is drawn over it at the picture's full size.
    void setSceneScale(float scale);
    float sceneScale() const { return m_sceneScale; }
    // Draws, once and out of sight, frames that use every pipeline state the renderer sets: each
    // program with each blend and depth setup it meets, textures of each sampling kind, instance
    // and particle data at the start of their buffers and further in, the lens pass and the UI
    // with and without it. A driver that builds shader variants on first use (the software
    // rasterizer compiles one with LLVM, allocating as it goes) builds them here, while loading,
    // not in the middle of play. Leaves nothing behind: lastFrame() is empty until the next
    // render(). Call it after setDrawableSize(); returns the milliseconds it took.
    double warmUp();

    void render(const RenderFrame& frame) override;
    bool saveScreenshot(const std::string& path) override;
    float textWidth(const std::string& text, float fontSize) const override;

    // The composed picture of the last render(), top row first (empty before the first one).
    Picture lastFrame();
    // Draws the debug overlay's lines in the window's top-left corner, over the copied picture.
    void drawOverlay(const std::vector<std::string>& lines);

    const RenderStats& stats() const { return m_stats; }
    const FontAtlas& font() const { return m_font; }

  private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        std::uint32_t version = 0;
    };
    struct GpuTexture {
        GLuint id = 0;
        std::uint32_t version = 0;
    };
    // What a UI element samples: a texture, and where the element's picture lies in it.
    struct UiTexture {
        GLuint id = 0;
        UiAtlas::Mapping map;
    };
    struct AtlasEntry {
        std::uint32_t version = 0;
        UiAtlas::Region region;
        bool own = false; // did not fit: drawn from a texture of its own
    };
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };

    // The scene's target at sceneW x sceneH (with depth), the composed picture's at width x height.
    void ensureTargets(int width, int height, int sceneW, int sceneH);
    void makeTarget(Target& t, int width, int height, bool withDepth);
    void freeTarget(Target& t);
    GpuMesh& mesh(const MeshData& m);
    GLuint texture(const TextureData* t);
    void makeUiAtlas(const std::vector<std::uint8_t>& fontRgba);
    UiTexture uiTexture(const TextureData* t);
    void uploadToAtlas(const UiAtlas::Region& r, const std::uint8_t* rgba, int w, int h);
    void drawSky(const RenderFrame& f, const Mat4& viewProj);
    void drawMeshes(const RenderFrame& f, const Mat4& viewProj);
    void drawLines(const RenderFrame& f, const Mat4& viewProj);
    void drawParticles(const RenderFrame& f, const Mat4& view, const Mat4& proj);
    void drawWorldTexts(const RenderFrame& f, const Mat4& viewProj);
    void drawLens(const RenderFrame& f);
    void drawUi(const RenderFrame& f, int width, int height);
    void drawSprites(const std::vector<SpriteVertex>& v, std::size_t first, std::size_t count, GLuint tex);
    void setFog(const Program& p, const RenderFrame& f);
    static TextLayoutCache& textCache(std::vector<TextLayoutCache>& caches, std::size_t i);

    ShaderDialect m_dialect = ShaderDialect::Core33;
    Program m_mesh, m_sky, m_particle, m_coloured, m_sprite, m_lens;
    UiGlow m_uiGlow;
    bool m_uiGlowReady = false;
    GLuint m_emptyVao = 0;
    GLuint m_instanceVbo = 0;
    GLuint m_particleVao = 0, m_particleCornerVbo = 0, m_particleVbo = 0;
    GLuint m_colouredVao = 0, m_colouredVbo = 0;
    GLuint m_spriteVao = 0, m_spriteVbo = 0;
    GLuint m_white = 0, m_fontTexture = 0;
    std::unordered_map<std::uint32_t, GpuMesh> m_meshes;
    std::unordered_map<std::uint32_t, GpuTexture> m_textures;
    // The UI's shared texture: the font, a white texel and the sprite pictures the UI has shown.
    GLuint m_uiAtlasTexture = 0;
    UiAtlas m_uiAtlas{0, 0};
    UiTexture m_uiWhite, m_uiFont;
    std::vector<AtlasEntry> m_atlasEntries; // by TextureData::id (ids are handed out in turn)
    std::vector<std::uint8_t> m_uploadScratch, m_flipScratch;
    Target m_scene, m_final; // the world; the world through the lens or stretched
    float m_sceneScale = 1;
    const Target* m_composed = &m_scene; // where the last frame's finished picture is
    int m_drawableW = 0, m_drawableH = 0;
    bool m_hasFrame = false;
    FontAtlas m_font;
    RenderStats m_stats;
    std::vector<float> m_scratch;
    std::vector<SpriteVertex> m_sprites;
    std::vector<TextLayoutCache> m_uiTextCache, m_worldTextCache;
};

} // namespace booster::gl
