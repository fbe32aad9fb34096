/*
 * Builds and caches the GLSL 3.3 programs: one per pixel shader index, each linking a pixel shader
 * with a single shared vertex shader, plus a fixed green overlay program. Shader text comes from
 * ShaderSource pieces after a version line, or from gGlSubstituteShaders when that is set. A bit
 * per key in renderer.triedShaders makes each shader be tried, and any failure reported, only
 * once; a failed program stays 0 and its getter returns null. ReleasePrograms deletes everything
 * and clears those bits, so the next request builds again.
 */
#include "backends/gl/GlPrograms.h"

#include "backends/gl/GlFunctions.h"
#include "renderer/shader/ShaderSource.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace Vorn
{

// When set, its texts replace the generated pieces of the vertex shader and of every pixel shader.
const GlSubstituteShaders* gGlSubstituteShaders = nullptr;

namespace
{

const char kVersionLine[] = "#version 330\n";
const char kForcedFailureLine[] = "#error compile failure forced by a test\n";
const char kOverlayShaderText[] = "#version 330\n"
                                  "layout(location = 0) out vec4 fcolor;\n"
                                  "void main(void)\n"
                                  "{\n"
                                  "fcolor = vec4(0.0, 0.5, 0.0, 1.0);\n"
                                  "}\n";
constexpr uint32_t kPieceOptions = kShaderPrologue | kShaderEntryPoints;

// True the first time key is asked for: each shader is built, and its failure told, once.
bool FirstTry(Renderer& renderer, int32_t key)
{
    // For example, key 37 lands in word 37 >> 5 = 1 at bit 37 & 31 = 5.
    uint32_t& word = renderer.triedShaders[key >> 5];
    uint32_t bit = 1u << (key & 31);
    bool first = (word & bit) == 0;
    word |= bit;
    return first;
}

void ReportShaderFailure(int32_t key, const char* what, const char* log)
{
    if (key == kVertexShaderKey)
        std::fprintf(stderr, "OpenGL: the vertex shader %s; every drawable is left out:\n%s\n", what, log);
    else if (key == kOverlayShaderKey)
        std::fprintf(stderr, "OpenGL: the overlay shader %s; the wireframe overlay is left out:\n%s\n", what, log);
    else
        std::fprintf(stderr, "OpenGL: pixel shader %d %s; its drawables are left out:\n%s\n", int(key), what, log);
}

// A compiled shader of the pieces, or 0 after reporting the compile log under key.
GLuint CompileShader(GLenum stage, GLsizei count, const char* const* pieces, int32_t key)
{
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, count, pieces, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return shader;
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    ReportShaderFailure(key, "does not compile", log);
    glDeleteShader(shader);
    return 0;
}

// Links the fragment shader with the vertex shader into program (0 after reporting the link
// log under key); the fragment shader is no longer needed afterwards.
void LinkProgram(GLuint vertexShader, GLuint fragmentShader, int32_t key, GlProgram* program)
{
    GLuint id = glCreateProgram();
    glAttachShader(id, vertexShader);
    glAttachShader(id, fragmentShader);
    glLinkProgram(id);
    // An attached shader lives until its program is deleted, so deleting it now lets it go with
    // the program; the vertex shader is kept because every program shares it.
    glDeleteShader(fragmentShader);
    GLint status = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &status);
    if (status != GL_TRUE)
    {
        char log[2048] = {};
        glGetProgramInfoLog(id, sizeof(log), nullptr, log);
        ReportShaderFailure(key, "does not link", log);
        glDeleteProgram(id);
        return;
    }
    // glUniform1i acts on the current program, so the program is made current to point the two
    // samplers at texture units 0 and 1 once.
    glUseProgram(id);
    glUniform1i(glGetUniformLocation(id, "curveTexture"), 0);
    glUniform1i(glGetUniformLocation(id, "bandTexture"), 1);
    program->program = id;
    // A name the shader lacks gives location -1, which uniform calls ignore.
    program->matrixLocation = glGetUniformLocation(id, "vorn_matrix");
    program->viewportLocation = glGetUniformLocation(id, "vorn_viewport");
}

GLuint GetVertexShader(Renderer& renderer)
{
    if (FirstTry(renderer, kVertexShaderKey))
    {
        // Slot 0 holds the version line; a substitute text replaces it and is sent alone.
        const char* pieces[1 + kMaxVertexShaderPieces] = {kVersionLine};
        GLsizei count = 1;
        if (gGlSubstituteShaders != nullptr)
            pieces[0] = gGlSubstituteShaders->vertexText;
        else
            count += GetVertexShaderPieces(0, pieces + 1, kPieceOptions);
        renderer.vertexShader = CompileShader(GL_VERTEX_SHADER, count, pieces, kVertexShaderKey);
    }
    return renderer.vertexShader;
}

} // namespace

const GlProgram* GetPixelProgram(Renderer& renderer, int32_t pixelShaderIndex)
{
    // Only the low 8 bits choose the slot: index 260 shares slot 4.
    const int32_t key = pixelShaderIndex & 255;
    GlProgram& program = renderer.pixelPrograms[key];
    if (FirstTry(renderer, key))
    {
        const auto start = std::chrono::steady_clock::now();
        GLuint vertexShader = GetVertexShader(renderer);
        const char* pieces[2 + kMaxPixelShaderPieces] = {kVersionLine};
        GLsizei count = 1;
        // A test can force this index to fail: the error directive after the version line stops
        // the compile.
        if (renderer.failingPixelShader == key)
            pieces[count++] = kForcedFailureLine;
        if (gGlSubstituteShaders != nullptr)
            pieces[0] = gGlSubstituteShaders->fragmentText;
        else
            count += GetPixelShaderPieces(key, pieces + count, kPieceOptions);
        GLuint fragmentShader = CompileShader(GL_FRAGMENT_SHADER, count, pieces, key);
        // When either shader failed, the program stays 0; that failure was already reported under
        // its own key.
        if (vertexShader && fragmentShader)
            LinkProgram(vertexShader, fragmentShader, key, &program);
        else
            glDeleteShader(fragmentShader);
        // The time includes compiling the shared vertex shader when this is the first program
        // built.
        renderer.programCount += program.program != 0;
        renderer.shaderSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return program.program ? &program : nullptr;
}

const GlProgram* GetOverlayProgram(Renderer& renderer)
{
    GlProgram& program = renderer.overlayProgram;
    if (FirstTry(renderer, kOverlayShaderKey))
    {
        GLuint vertexShader = GetVertexShader(renderer);
        // The overlay text is complete on its own, and substitute shaders do not replace it.
        const char* pieces[1] = {kOverlayShaderText};
        GLuint fragmentShader = CompileShader(GL_FRAGMENT_SHADER, 1, pieces, kOverlayShaderKey);
        if (vertexShader && fragmentShader)
            LinkProgram(vertexShader, fragmentShader, kOverlayShaderKey, &program);
        else
            glDeleteShader(fragmentShader);
    }
    return program.program ? &program : nullptr;
}

void ReleasePrograms(Renderer& renderer)
{
    // glDeleteProgram and glDeleteShader ignore 0, so slots never built need no check.
    for (GlProgram& program : renderer.pixelPrograms)
        glDeleteProgram(program.program);
    glDeleteProgram(renderer.overlayProgram.program);
    glDeleteShader(renderer.vertexShader);
    std::memset(renderer.pixelPrograms, 0, sizeof(renderer.pixelPrograms));
    // Location -1 means none, the same value glGetUniformLocation gives for an absent name.
    renderer.overlayProgram = GlProgram{0, -1, -1};
    renderer.vertexShader = 0;
    std::memset(renderer.triedShaders, 0, sizeof(renderer.triedShaders));
}

} // namespace Vorn
