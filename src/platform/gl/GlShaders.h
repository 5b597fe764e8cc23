#pragma once
// The renderer's shader programs. Each is one GLSL source written in the common subset of
// GLSL 3.30 and GLSL ES 3.00; the #version line (and ES precision lines) are prefixed at run time.
#include "platform/gl/GlApi.h"

#include <string>

namespace booster::gl {

enum class ShaderDialect { Core33, Es30 };

// A linked program with its uniform locations looked up on demand.
class Program {
  public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Compiles and links; false with the driver's log in `error`. `defines` ("#define X\n" lines)
    // go before both sources.
    bool build(ShaderDialect dialect, const char* vertex, const char* fragment, std::string& error,
               const char* defines = "");
    void use() const { api.UseProgram(m_id); }
    GLint uniform(const char* name) const { return api.GetUniformLocation(m_id, name); }
    GLuint id() const { return m_id; }

  private:
    GLuint m_id = 0;
};

// Vertex layouts (attribute locations) shared by the sources below.
// Mesh: 0 position, 1 normal, 2 uv; per instance 3..6 world matrix columns, 7 colour.
// Particle: 0 corner (-0.5..0.5); per instance 1 position + size, 2 colour, 3 rotation (radians).
// Coloured: 0 position, 1 colour.  Sprite: 0 position, 1 uv, 2 colour.
namespace shaders {
extern const char* meshVertex;
extern const char* meshFragment;
extern const char* sphereVertex;
extern const char* sphereFragment;
extern const char* skyVertex;
extern const char* skyFragment;
extern const char* particleVertex;
extern const char* particleFragment;
extern const char* colouredVertex;
extern const char* colouredFragment;
extern const char* spriteVertex;
extern const char* spriteFragment;
extern const char* postVertex;
extern const char* lensFragment;
} // namespace shaders

} // namespace booster::gl
