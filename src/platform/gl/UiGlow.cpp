#include "platform/gl/UiGlow.h"

namespace booster::gl {

namespace {

// The UI is drawn with a pixel projection over the whole target, so the fragment's window position
// is the element's pixel position. Value noise over a few octaves, scrolled upward; the flames are strongest
// at the bottom and the rim of the image and fade toward its top.
const char* glowFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D tex;
uniform vec4 emission;
uniform vec4 rect;
uniform float time;
uniform float seed;
out vec4 fragColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
void main() {
    vec4 base = texture(tex, vUv) * vColor;
    vec2 local = clamp((gl_FragCoord.xy - rect.xy) / max(rect.zw - rect.xy, vec2(1.0)), 0.0, 1.0);
    vec2 offset = vec2(seed * 0.37, seed * 0.11);
    vec2 p = vec2(local.x * 5.0, local.y * 3.0 - time * 1.6) + offset;
    float n = 0.6 * noise(p) + 0.3 * noise(p * 2.1 + 3.7) + 0.1 * noise(p * 4.3 + 9.1);
    float rim = 1.0 - min(min(local.x, 1.0 - local.x), min(local.y, 1.0 - local.y)) * 2.0;
    float rise = 1.0 - local.y;
    float flame = smoothstep(0.35, 0.85, n * (0.55 + 0.45 * max(rim, rise)));
    float flicker = 0.8 + 0.2 * sin(time * 9.0 + seed);
    vec3 glow = emission.rgb * flame * flicker;
    fragColor = vec4(base.rgb + glow * base.a, base.a);
}
)";

} // namespace

bool UiGlow::wants(const UiElement& e) {
    if (e.type != UiElementType::Image || e.materialId == 0) return false;
    for (const auto& f : e.materialFloats)
        if (f.first == kSeedName) return true;
    return false;
}

bool UiGlow::build(ShaderDialect dialect, std::string& error) {
    return m_program.build(dialect, shaders::spriteVertex, glowFragment, error);
}

void UiGlow::draw(const UiElement& e, float time, GLuint vbo, GLuint vao,
                  const std::vector<SpriteVertex>& vertices, std::size_t first, std::size_t count, GLuint tex,
                  const float* mvp) {
    if (count == 0) return;
    float seed = 0;
    for (const auto& f : e.materialFloats)
        if (f.first == kSeedName) seed = f.second;
    m_program.use();
    api.UniformMatrix4fv(m_program.uniform("mvp"), 1, GL_FALSE, mvp);
    api.Uniform1i(m_program.uniform("tex"), 0);
    api.Uniform4f(m_program.uniform("emission"), e.emission.r, e.emission.g, e.emission.b, e.emission.a);
    api.Uniform4f(m_program.uniform("rect"), e.min.x, e.min.y, e.max.x, e.max.y);
    api.Uniform1f(m_program.uniform("time"), time);
    // Keep the seed's effect in a small range: large offsets lose precision in the noise.
    api.Uniform1f(m_program.uniform("seed"), static_cast<float>(static_cast<int>(seed) % 3600) * 0.01f);
    api.BindBuffer(GL_ARRAY_BUFFER, vbo);
    api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(SpriteVertex)),
                   vertices.data() + first, GL_STREAM_DRAW);
    api.ActiveTexture(GL_TEXTURE0);
    api.BindTexture(GL_TEXTURE_2D, tex);
    api.BindVertexArray(vao);
    api.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
}

} // namespace booster::gl
