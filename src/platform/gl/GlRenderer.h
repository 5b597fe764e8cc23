#pragma once
// The OpenGL renderer: draws a RenderFrame's world into an offscreen picture with depth, then
// composes the finished picture (the world, through the lens-distortion pass when the frame has
// one, and the UI over it) either in another offscreen picture, copied to the window at the end, or,
// with composeInWindow(true), in the window's back buffer itself, which spares a full-screen copy.
// An offscreen composed picture can be read at any time after render() (the window's back buffer is
// gone after a swap); in the window it can be read until the swap. Either way the debug overlay,
// drawn after render(), stays out of screenshots.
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
    // Compose each frame in the window's back buffer (lastFrame() then reads it, until the swap)
    // rather than offscreen; frames of another size than the window are still composed offscreen.
    // Set it before warmUp(): the window's pixel format is a pipeline state of its own.
    void composeInWindow(bool on) { m_composeInWindow = on; }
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
        bool faceted = false; // each triangle's corners share one normal (boxes): lit per face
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
    void uploadInstances(const RenderFrame& f);
    void drawMeshes(const RenderFrame& f, const Mat4& view, const Mat4& proj, bool transparent);
    // Whether an opaque batch of the built-in sphere (any level) is drawn as squares that each cast
    // rays at their sphere: untextured, every instance scaled alike on all axes and well away from
    // the eye (a square for a sphere beside the eye would reach behind it), under a perspective
    // camera.
    static bool drawsAsSpheres(const RenderFrame& f, const MeshBatch& b);
    void drawSpheres(const RenderFrame& f, const Mat4& view, const Mat4& proj, const MeshBatch& b,
                     std::size_t first);
    void drawLines(const RenderFrame& f, const Mat4& viewProj);
    void drawParticles(const RenderFrame& f, const Mat4& view, const Mat4& proj);
    void drawWorldTexts(const RenderFrame& f, const Mat4& viewProj);
    void drawLens(const RenderFrame& f);
    void drawUi(const RenderFrame& f, int width, int height);
    void drawSprites(const std::vector<SpriteVertex>& v, std::size_t first, std::size_t count, GLuint tex);
    void setFog(const Program& p, const RenderFrame& f);
    static TextLayoutCache& textCache(std::vector<TextLayoutCache>& caches, std::size_t i);

    // A mesh or particle program variant and the locations its draws set.
    struct MeshProgram {
        Program program;
        GLint viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1, cameraPos = -1, tex = -1;
        GLint fogRange = -1, fogColor = -1, baseColor = -1, emission = -1, uvRect = -1;
        bool ready = false; // the frame's uniforms are set
    };
    struct SphereProgram {
        Program program;
        GLint view = -1, proj = -1, baseColor = -1, emission = -1, lightDir = -1, lightColor = -1;
        GLint ambient = -1, fogRange = -1, fogColor = -1;
        bool ready = false; // the frame's uniforms are set
    };
    struct ParticleProgram {
        Program program;
        GLint view = -1, proj = -1, tex = -1, fogRange = -1, fogColor = -1, uvRect = -1;
    };
    // 0-3: textured (1) and unlit (2); 4, 5: lit per face, untextured and textured.
    static int meshVariant(const RenderMaterial& m, bool faceted) {
        if (faceted && !m.unlit) return m.texture ? 5 : 4;
        return (m.texture ? 1 : 0) | (m.unlit ? 2 : 0);
    }
    MeshProgram& useMeshProgram(const RenderFrame& f, const Mat4& viewProj, int variant);

    ShaderDialect m_dialect = ShaderDialect::Core33;
    MeshProgram m_mesh[6];         // by meshVariant()
    ParticleProgram m_particle[2]; // untextured, textured
    SphereProgram m_sphere[2];     // lit, unlit
    Program m_sky, m_coloured, m_sprite, m_lens;
    int m_meshProgramInUse = -1;
    UiGlow m_uiGlow;
    bool m_uiGlowReady = false;
    GLuint m_emptyVao = 0;
    GLuint m_instanceVbo = 0;
    GLuint m_particleVao = 0, m_particleCornerVbo = 0, m_particleVbo = 0;
    GLuint m_sphereVao = 0; // the particles' corners, the instances' matrices and colours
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
    const Target* m_composed = &m_scene; // where the last frame's finished picture is (null: the window)
    bool m_composeInWindow = false;
    int m_drawableW = 0, m_drawableH = 0;
    bool m_hasFrame = false;
    FontAtlas m_font;
    RenderStats m_stats;
    std::vector<float> m_scratch;
    std::vector<SpriteVertex> m_sprites;
    std::vector<TextLayoutCache> m_uiTextCache, m_worldTextCache;
};

} // namespace booster::gl
