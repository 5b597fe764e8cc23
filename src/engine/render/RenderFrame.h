#pragma once
// The flat description of one frame that the engine builds from the scene (the render step) and hands
// to the render backend. It holds no scene objects: only values, and pointers to shared mesh and
// texture data that stay valid at least until render() returns (built-in meshes and asset textures
// live for the whole run, so a backend may cache its uploads by id and version).
//
// Coordinates: world space is x across, y up, z forward (left-handed, as the data is authored: a
// camera with identity rotation looks along +z, +x on its right). Screen space is pixels with the
// origin at the lower-left corner, the same as Input's pointer positions.
// Winding: mesh triangles (a, b, c) have cross(b - a, c - a) pointing out of the surface. Because
// RenderCamera::view() mirrors x to reach GL's right-handed view space, front faces come out
// clockwise on screen: a GL backend culls with glFrontFace(GL_CW).
#include "engine/core/Math.h"
#include "engine/render/MeshData.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace booster {

struct RenderCamera {
    bool enabled = false; // false: no camera in the scene; the backend clears to background only
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float fieldOfView = 60; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    bool orthographic = false;
    float orthographicSize = 5; // half the view height in world units
    Color background{0.19f, 0.3f, 0.47f, 1};
    bool clearToSky = true; // draw the sky gradient instead of the flat background

    // World to view: the camera at the origin looking down -z (a GL-style view matrix; the
    // left-handed world is mirrored in x on the way).
    Mat4 view() const;
    // GL clip space (-1..1 depth) for the given width / height.
    Mat4 projection(float aspect) const;
};

struct RenderLight {
    Vec3 direction{0.3f, -1, 0.4f}; // the way the light travels, unit length
    Color color{1, 0.96f, 0.84f, 1};
    float intensity = 1;
    Color ambient{0.4f, 0.42f, 0.48f, 1};
};

struct RenderFog {
    bool enabled = false;
    Color color{0.5f, 0.6f, 0.7f, 1};
    float start = 50; // linear fog, world units from the camera
    float end = 300;
};

// Vertical gradient behind everything, by view direction: bottom below the horizon, horizon at it,
// top straight up.
struct RenderSky {
    bool enabled = false;
    Color top{0.25f, 0.5f, 0.9f, 1};
    Color horizon{0.75f, 0.85f, 0.95f, 1};
    Color bottom{0.6f, 0.65f, 0.7f, 1};
};

// The values of a material, copied into the frame.
struct RenderMaterial {
    std::uint32_t id = 0; // the material asset's id; 0 for the default material
    Color color = Color::white();
    Color emission = Color::black();
    const TextureData* texture = nullptr;
    Vec4 uvRect{0, 0, 1, 1};  // x, y, width, height in texture coordinates
    bool transparent = false; // alpha-blended, drawn after opaque batches
    bool unlit = false;
    // Shader parameters by name (for example "_RandomIteration"); the backend ignores unknown ones.
    std::vector<std::pair<std::string, float>> floats;
};

struct MeshInstance {
    Mat4 world{1.0f};
    Color color = Color::white(); // multiplies the material colour
};

// Every visible renderer that shares a mesh and a material, for one instanced draw.
struct MeshBatch {
    const MeshData* mesh = nullptr;
    RenderMaterial material;
    std::vector<MeshInstance> instances;
};

struct RenderParticle {
    Vec3 position{0, 0, 0}; // world
    float size = 1;         // world units, the billboard's width and height
    Color color = Color::white();
    float rotation = 0; // degrees about the view axis
};

// Camera-facing quads of one emitter: particles[first, first + count).
struct ParticleBatch {
    const TextureData* texture = nullptr; // null: a soft round dot
    Vec4 uvRect{0, 0, 1, 1};
    bool additive = false;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct LinePoint {
    Vec3 position{0, 0, 0}; // world
    float width = 1;        // world units
    Color color = Color::white();
};

// A camera-facing ribbon through linePoints[first, first + count).
struct RenderLine {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    bool loop = false;
};

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct WorldText {
    std::string text;
    Vec3 position{0, 0, 0}; // world position of the alignment point
    Quat rotation{1, 0, 0, 0};
    float size = 1; // world height of a line of text
    Color color = Color::white();
    TextAlignment alignment = TextAlignment::MiddleCenter;
    // Drawn first, a little down and to the right of the text, so it reads on any background;
    // alpha 0 for none.
    Color shadow{0, 0, 0, 0};
};

enum class UiElementType { Image, Text };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// One UI element in screen pixels. Elements are in draw order: later ones are drawn on top.
struct UiElement {
    UiElementType type = UiElementType::Image;
    Vec2 min{0, 0};     // lower-left corner, pixels
    Vec2 max{0, 0};     // upper-right corner, pixels
    float rotation = 0; // degrees counter-clockwise about the rectangle's centre
    Color color = Color::white();
    // Image: the sprite's texture and region; a null texture draws a plain rectangle.
    const TextureData* texture = nullptr;
    Vec4 uvRect{0, 0, 1, 1};
    std::uint32_t materialId = 0;    // a UI material (glow effects), 0 for none
    Color emission = Color::black(); // the UI material's emission (what a glow adds)
    std::vector<std::pair<std::string, float>> materialFloats;
    bool filled = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1; // 0..1
    int fillOrigin = 0;   // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; radial: start corner
    bool fillClockwise = true;
    // A sliced image: the borders kept at their size, in pixels (left, bottom, right, top), and the
    // same borders as fractions of the sprite's part of the texture.
    bool sliced = false;
    Vec4 slice{0, 0, 0, 0};
    Vec4 sliceUv{0, 0, 0, 0};
    // Text: the string, its pixel size and its alignment inside [min, max].
    std::string text;
    float fontSize = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;
    // Scroll views clip their content to a screen rectangle.
    bool clipped = false;
    Vec2 clipMin{0, 0};
    Vec2 clipMax{0, 0};
};

// Resizes `v` to `n`, parking the elements cut off in `spare` and taking new ones from it (last in,
// first out), so elements that own storage (strings, lists) keep it when a frame's count wanders.
template <class T> void resizeKeeping(std::vector<T>& v, std::size_t n, std::vector<T>& spare) {
    while (v.size() > n) {
        spare.push_back(std::move(v.back()));
        v.pop_back();
    }
    while (v.size() < n) {
        if (spare.empty()) {
            v.emplace_back();
        } else {
            v.push_back(std::move(spare.back()));
            spare.pop_back();
        }
    }
}

// Texts of up to this many characters fit in a frame's text storage once it is warm: a slot's string
// gets this room when the slot is first used, so a longer text showing up later allocates nothing.
constexpr std::size_t kTextRoom = 128;
inline void roomForText(std::string& s) {
    if (s.capacity() < kTextRoom) s.reserve(kTextRoom);
}

// Room made once, before play, so that a frame gaining a batch or a text allocates nothing: `spare`
// gets `batches` empty batches, each with room for `instances` instances.
inline void stockBatches(std::vector<MeshBatch>& spare, std::size_t batches, std::size_t instances) {
    spare.reserve(spare.size() + batches);
    for (std::size_t i = 0; i < batches; ++i)
        spare.emplace_back().instances.reserve(instances);
}

// The same for texts and UI elements: `count` spare ones whose strings have kTextRoom.
template <class T> void stockTexts(std::vector<T>& spare, std::size_t count) {
    spare.reserve(spare.size() + count);
    for (std::size_t i = 0; i < count; ++i)
        roomForText(spare.emplace_back().text);
}

struct RenderFrame {
    int screenWidth = 0;
    int screenHeight = 0;
    long frameCount = 0;
    float unscaledTime = 0; // seconds since start, for effects that animate on their own (UI glow)
    RenderCamera camera;
    RenderLight light;
    RenderFog fog;
    RenderSky sky;
    std::vector<MeshBatch> meshBatches; // opaque first, then transparent
    std::vector<RenderParticle> particles;
    std::vector<ParticleBatch> particleBatches;
    std::vector<LinePoint> linePoints;
    std::vector<RenderLine> lines;
    std::vector<WorldText> worldTexts;
    std::vector<UiElement> uiElements;
    float lensDistortion = 0; // -1..1, 0 for none; negative bends inward (barrel)

    // Room for a flight's particles and lines up front (particle counts peak in bursts).
    static constexpr std::size_t kParticleRoom = 4096, kLineRoom = 1024;
    void reserveForFlight() {
        particles.reserve(kParticleRoom);
        particleBatches.reserve(64);
        linePoints.reserve(kLineRoom);
        lines.reserve(64);
    }

    // Empties every list, keeping capacity.
    void clear();
};

// Draws frames. Registered as a service: engine.setService<RenderBackend>(backend).
class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    // Draws and presents one frame. Called once per engine frame, in the render step.
    virtual void render(const RenderFrame& frame) = 0;
    // Writes the last presented frame as a PNG; false when the backend cannot (headless null).
    virtual bool saveScreenshot(const std::string& /*path*/) { return false; }
    // Width in pixels of `text` at `fontSize`; UI layout uses it when a backend knows its font.
    // The default is an estimate of 0.55 em per character.
    virtual float textWidth(const std::string& text, float fontSize) const {
        return 0.55f * fontSize * static_cast<float>(text.size());
    }
};

} // namespace booster
