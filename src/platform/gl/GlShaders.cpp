#include "platform/gl/GlShaders.h"

#include <vector>

namespace booster::gl {

namespace {

// highp everywhere: mediump positions in vertex shaders break depth on Mesa.
const char* prefix(ShaderDialect d) {
    // The bodies carry no #version of their own, because GLSL accepts that directive only ahead of
    // all other code.
    return d == ShaderDialect::Core33 ? "#version 330 core\n"
                                      : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

GLuint compile(ShaderDialect d, GLenum stage, const char* defines, const char* body, std::string& error) {
    const GLuint s = api.CreateShader(stage);
    const char* parts[3] = {prefix(d), defines, body};
    api.ShaderSource(s, 3, parts, nullptr);
    api.CompileShader(s);
    GLint ok = 0;
    api.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        api.GetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
        api.GetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        api.DeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

Program::~Program() {
    // An id of 0 means build() never succeeded, and the pointer test covers an `api` table that
    // was never loaded. Otherwise the context must still be current here.
    if (m_id && api.DeleteProgram) api.DeleteProgram(m_id);
}

bool Program::build(ShaderDialect d, const char* vertex, const char* fragment, std::string& error,
                    const char* defines) {
    const GLuint vs = compile(d, GL_VERTEX_SHADER, defines, vertex, error);
    if (!vs) return false;
    const GLuint fs = compile(d, GL_FRAGMENT_SHADER, defines, fragment, error);
    if (!fs) {
        api.DeleteShader(vs);
        return false;
    }
    m_id = api.CreateProgram();
    api.AttachShader(m_id, vs);
    api.AttachShader(m_id, fs);
    api.LinkProgram(m_id);
    api.DeleteShader(vs);
    api.DeleteShader(fs);
    GLint ok = 0;
    api.GetProgramiv(m_id, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        api.GetProgramiv(m_id, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
        api.GetProgramInfoLog(m_id, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("link: ") + log.data();
        api.DeleteProgram(m_id);
        m_id = 0;
        return false;
    }
    return true;
}

namespace shaders {

// Linear fog by distance to the camera; fogRange.x start, .y end, .z 1 when on.
#define BOOSTER_FOG_GLSL                                                                                     \
    "uniform vec3 fogRange;\n"                                                                               \
    "uniform vec3 fogColor;\n"                                                                               \
    "vec3 applyFog(vec3 c, float dist) {\n"                                                                  \
    "    if (fogRange.z < 0.5) return c;\n"                                                                  \
    "    float f = clamp((dist - fogRange.x) / max(fogRange.y - fogRange.x, 1e-4), 0.0, 1.0);\n"             \
    "    return mix(c, fogColor, f);\n"                                                                      \
    "}\n"

// The mesh program comes in variants, each built with its own defines, so that a fragment runs
// only what its material needs (a software rasterizer runs both sides of a branch): TEXTURED
// samples `tex`, UNLIT leaves out the light (and the normal it needs), FACETED lights a mesh whose
// triangles each have one normal (boxes) once a corner instead of once a fragment.
const char* meshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aWorld0;
layout(location = 4) in vec4 aWorld1;
layout(location = 5) in vec4 aWorld2;
layout(location = 6) in vec4 aWorld3;
layout(location = 7) in vec4 aColor;
uniform mat4 viewProj;
uniform vec4 baseColor;
out vec3 vWorld;
flat out vec4 vColor; // the material's colour times the instance's: one value a shape
#if defined(FACETED)
uniform vec3 lightDir;
uniform vec3 lightColor;
uniform vec3 ambient;
flat out vec3 vLightFront; // the light a front face gets, and a back face
flat out vec3 vLightBack;
#elif !defined(UNLIT)
out vec3 vNormal;
#endif
#ifdef TEXTURED
uniform vec4 uvRect;
out vec2 vUv;
#endif
void main() {
    mat4 world = mat4(aWorld0, aWorld1, aWorld2, aWorld3);
    vec4 p = world * vec4(aPosition, 1.0);
    vWorld = p.xyz;
#if defined(FACETED)
    // A face's corners share its normal: the light is the same all over it.
    vec3 n = normalize(transpose(inverse(mat3(world))) * aNormal);
    vLightFront = ambient + lightColor * max(dot(n, -lightDir), 0.0);
    vLightBack = ambient + lightColor * max(dot(-n, -lightDir), 0.0);
#elif !defined(UNLIT)
    vNormal = transpose(inverse(mat3(world))) * aNormal;
#endif
#ifdef TEXTURED
    vUv = uvRect.xy + aUv * uvRect.zw;
#endif
    vColor = baseColor * aColor;
    gl_Position = viewProj * p;
}
)";

const char* meshFragment = R"(
in vec3 vWorld;
flat in vec4 vColor;
uniform vec3 emission;
uniform vec3 cameraPos;
#if defined(FACETED)
flat in vec3 vLightFront;
flat in vec3 vLightBack;
#elif !defined(UNLIT)
in vec3 vNormal;
uniform vec3 lightDir;
uniform vec3 lightColor;
uniform vec3 ambient;
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D tex;
#endif
)" BOOSTER_FOG_GLSL R"(
out vec4 fragColor;
void main() {
    vec4 c = vColor;
#ifdef TEXTURED
    c *= texture(tex, vUv);
#endif
    vec3 rgb = c.rgb;
#if defined(FACETED)
    rgb = c.rgb * (gl_FrontFacing ? vLightFront : vLightBack);
#elif !defined(UNLIT)
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float lambert = max(dot(n, -lightDir), 0.0);
    rgb = c.rgb * (ambient + lightColor * lambert);
#endif
    rgb += emission;
    fragColor = vec4(applyFog(rgb, distance(vWorld, cameraPos)), c.a);
}
)";

// A sphere (the built-in one, scaled alike on every axis) drawn as one square facing the eye
// instead of hundreds of triangles: each fragment casts its view ray at the sphere, lights the point
// it hits with its true normal and writes that point's depth, so the sphere meets other shapes
// where its mesh would. In view space: the eye at the origin. The square lies across the line from
// the eye to the centre, at the centre, just wide enough to hold the circle the sphere's outline
// cuts from that plane. UNLIT leaves out the light.
const char* sphereVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 3) in vec4 aWorld0;
layout(location = 6) in vec4 aWorld3;
layout(location = 7) in vec4 aColor;
uniform mat4 view;
uniform mat4 proj;
uniform vec4 baseColor;
out vec3 vPoint;
flat out vec4 vSphere; // centre and radius, view space
flat out vec4 vColor;
void main() {
    vec3 c = (view * vec4(aWorld3.xyz, 1.0)).xyz;
    float r = 0.5 * length(aWorld0.xyz);
    float d = length(c);
    vec3 axis = c / d;
    vec3 helper = abs(axis.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 across = normalize(cross(helper, axis));
    vec3 up = cross(axis, across);
    float side = 2.0 * r * d * inversesqrt(max(d * d - r * r, 1e-12));
    vec3 p = c + (across * aCorner.x + up * aCorner.y) * side;
    vPoint = p;
    vSphere = vec4(c, r);
    vColor = baseColor * aColor;
    gl_Position = proj * vec4(p, 1.0);
}
)";

const char* sphereFragment = R"(
in vec3 vPoint;
flat in vec4 vSphere;
flat in vec4 vColor;
uniform mat4 proj;
uniform vec3 emission;
#ifndef UNLIT
uniform vec3 lightDir; // view space
uniform vec3 lightColor;
uniform vec3 ambient;
#endif
)" BOOSTER_FOG_GLSL R"(
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vPoint);
    vec3 c = vSphere.xyz;
    float b = dot(dir, c);
    float h = b * b - dot(c, c) + vSphere.w * vSphere.w;
    if (h < 0.0) discard;
    float t = b - sqrt(h);
    vec3 p = dir * t;
    vec3 rgb = vColor.rgb;
#ifndef UNLIT
    vec3 n = (p - c) / vSphere.w;
    rgb = vColor.rgb * (ambient + lightColor * max(dot(n, -lightDir), 0.0));
#endif
    rgb += emission;
    fragColor = vec4(applyFog(rgb, t), vColor.a);
    vec4 clip = proj * vec4(p, 1.0);
    if (clip.z < -clip.w) discard; // nearer than the near plane: clipped, as the mesh would be
    gl_FragDepth = min(clip.z / clip.w * 0.5 + 0.5, 1.0);
}
)";

// A full-screen triangle; the view ray comes from the inverse of the view-projection.
const char* skyVertex = R"(
uniform mat4 invViewProj;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = invViewProj * vec4(p, 1.0, 1.0);
    vec4 near = invViewProj * vec4(p, -1.0, 1.0);
    vRay = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The square root makes the colour change fastest near the horizon: at y = 0.25 the blend is
// already halfway to skyTop.
const char* skyFragment = R"(
in vec3 vRay;
uniform vec3 skyTop;
uniform vec3 skyHorizon;
uniform vec3 skyBottom;
out vec4 fragColor;
void main() {
    float y = normalize(vRay).y;
    vec3 c = y >= 0.0 ? mix(skyHorizon, skyTop, sqrt(clamp(y, 0.0, 1.0)))
                      : mix(skyHorizon, skyBottom, sqrt(clamp(-y, 0.0, 1.0)));
    fragColor = vec4(c, 1.0);
}
)";

const char* particleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aRotation;
uniform mat4 view;
uniform mat4 proj;
uniform vec4 uvRect;
out vec2 vUv;
out vec2 vLocal;
flat out vec4 vColor;
out float vDist;
void main() {
    vec4 c = view * vec4(aCenterSize.xyz, 1.0);
    float s = sin(aRotation), k = cos(aRotation);
    vec2 corner = vec2(k * aCorner.x - s * aCorner.y, s * aCorner.x + k * aCorner.y) * aCenterSize.w;
    c.xy += corner;
    vLocal = aCorner * 2.0;
    vUv = uvRect.xy + (aCorner + 0.5) * uvRect.zw;
    vColor = aColor;
    vDist = length(c.xyz);
    gl_Position = proj * c;
}
)";

// Variants as the mesh program's: TEXTURED samples `tex`, else each quad is a soft round dot.
const char* particleFragment = R"(
in vec2 vUv;
in vec2 vLocal;
flat in vec4 vColor;
in float vDist;
#ifdef TEXTURED
uniform sampler2D tex;
#endif
)" BOOSTER_FOG_GLSL R"(
out vec4 fragColor;
void main() {
    vec4 c = vColor;
#ifdef TEXTURED
    c *= texture(tex, vUv);
#else
    c.a *= clamp(1.0 - dot(vLocal, vLocal), 0.0, 1.0);
#endif
    fragColor = vec4(applyFog(c.rgb, vDist), c.a);
}
)";

// Positions are already in world space, so cameraPos must belong to the same camera as viewProj
// for the fog distance to be right.
const char* colouredVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 viewProj;
uniform vec3 cameraPos;
out vec4 vColor;
out float vDist;
void main() {
    vColor = aColor;
    vDist = distance(aPosition, cameraPos);
    gl_Position = viewProj * vec4(aPosition, 1.0);
}
)";

// Fog changes the colour only; alpha passes through for blending.
const char* colouredFragment = R"(
in vec4 vColor;
in float vDist;
)" BOOSTER_FOG_GLSL R"(
out vec4 fragColor;
void main() { fragColor = vec4(applyFog(vColor.rgb, vDist), vColor.a); }
)";

// The single matrix takes positions straight to clip space, so the caller chooses the space the
// vertices are given in.
const char* spriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 mvp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = mvp * vec4(aPosition, 1.0);
}
)";

// Texture and vertex colour multiply, so a quad sampling a white texel shows its plain vertex
// colour.
const char* spriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D tex;
out vec4 fragColor;
void main() { fragColor = texture(tex, vUv) * vColor; }
)";

// Needs no vertex buffer, just a draw of three vertices: ids 0, 1, 2 give p (0,0), (2,0), (0,2),
// hence clip corners (-1,-1), (3,-1), (-1,3). That triangle covers the whole viewport, and vUv
// runs from 0 to 1 across the visible part.
const char* postVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Radial lens distortion about the centre: the sample point moves by (1 + k r^2). Negative intensity
// bulges (barrel: edges squeezed, so the picture is scaled to keep the corners filled), positive
// pinches (pincushion).
const char* lensFragment = R"(
in vec2 vUv;
uniform sampler2D scene;
uniform float intensity;
uniform float aspect;
out vec4 fragColor;
void main() {
    vec2 d = (vUv - 0.5) * vec2(aspect, 1.0);
    float r2 = dot(d, d);
    float k = -intensity * 0.5;
    float cornerR2 = 0.25 * (aspect * aspect + 1.0);
    float fit = k > 0.0 ? 1.0 + k * cornerR2 : 1.0;
    vec2 uv = 0.5 + (vUv - 0.5) * (1.0 + k * r2) / fit;
    fragColor = texture(scene, clamp(uv, 0.0, 1.0));
}
)";

} // namespace shaders

} // namespace booster::gl
