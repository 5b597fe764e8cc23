#pragma once
// The glow of UI images whose material carries "_RandomIteration" (the upgrade button's fire, the
// chosen prop's glitter): flickering flames of the material's emission, rising inside the image's
// own shape. "_RandomIteration" seeds the flicker, so each new value starts a new pattern. Kept
// apart from the sprite batches: each glowing image is one draw of its own.
#include "engine/render/RenderFrame.h"
#include "platform/gl/FontAtlas.h"
#include "platform/gl/GlShaders.h"

#include <string>
#include <vector>

namespace booster::gl {

class UiGlow {
  public:
    static constexpr const char* kSeedName = "_RandomIteration";

    // Whether the element is drawn by the glow (an image whose material has the seed value).
    static bool wants(const UiElement& e);

    bool build(ShaderDialect dialect, std::string& error);
    // Draws the element's triangles [first, first + count) of `vertices` (already in the bound
    // sprite vertex array's buffer layout) with texture `tex`, then leaves the sprite program in
    // use again with the same projection.
    void draw(const UiElement& e, float time, GLuint vbo, GLuint vao,
              const std::vector<SpriteVertex>& vertices, std::size_t first, std::size_t count, GLuint tex,
              const float* mvp);

  private:
    Program m_program;
};

} // namespace booster::gl
