/*
 * Compiles the library's vertex and pixel shader pieces into an OpenGL 3.3 program, uploads glyph
 * vertices and curve and band textures, and draws them into an RGBA32F framebuffer texture whose
 * pixels are read back top-down as floats. A test builds a program with BuildGlProgram, calls
 * Create on a GlTarget while a context is current, uploads textures (ReadDataFileTexels can fill
 * them from a data file), then calls Draw and ReadPixels. Each GlTarget keeps one GlMesh, which
 * every vertex-list Draw refills.
 */
#include "support/GlHarness.h"

#include "renderer/data/DataFileTextures.h"
#include "renderer/shader/ShaderSource.h"

// The macro must come before the GL headers so that they declare prototypes for the buffer, shader
// and framebuffer functions called here.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstddef>

namespace Vorn::Test
{

namespace
{

// The pieces go in as separate null-terminated source strings. The shader name is returned whether
// or not compilation succeeds, so the caller deletes it either way, and a failure log of up to
// 4095 characters is appended to log.
bool CompileStage(GLenum type, const std::vector<const char*>& pieces, GLuint* shader, std::string* log)
{
    *shader = glCreateShader(type);
    glShaderSource(*shader, GLsizei(pieces.size()), pieces.data(), nullptr);
    glCompileShader(*shader);
    GLint status = 0;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status)
        return true;
    char text[4096] = {};
    glGetShaderInfoLog(*shader, sizeof(text), nullptr, text);
    *log += text;
    return false;
}

} // namespace

bool BuildGlProgram(int32_t pixelIndex, const std::string& prefix, GlProgram* program, std::string* log)
{
    log->clear();
    const char* pieces[kMaxPixelShaderPieces];
    // The version line must come first; the prefix follows it so that it can configure the library
    // pieces after it.
    std::vector<const char*> vertexPieces = {"#version 330\n", prefix.c_str()};
    int32_t count = GetVertexShaderPieces(0, pieces, kShaderPrologue | kShaderEntryPoints);
    vertexPieces.insert(vertexPieces.end(), pieces, pieces + count);
    std::vector<const char*> pixelPieces = {"#version 330\n", prefix.c_str()};
    count = GetPixelShaderPieces(pixelIndex, pieces, kShaderPrologue | kShaderEntryPoints);
    pixelPieces.insert(pixelPieces.end(), pieces, pieces + count);

    GLuint vertexShader = 0;
    GLuint pixelShader = 0;
    bool ok = CompileStage(GL_VERTEX_SHADER, vertexPieces, &vertexShader, log);
    // The pixel stage compiles before ok is combined, so both stages are compiled and both logs
    // collected even if the vertex stage failed.
    ok = CompileStage(GL_FRAGMENT_SHADER, pixelPieces, &pixelShader, log) && ok;
    GLuint id = glCreateProgram();
    glAttachShader(id, vertexShader);
    glAttachShader(id, pixelShader);
    glLinkProgram(id);
    // Deleting the shaders after linking only marks them, because the program keeps them while
    // they are attached.
    glDeleteShader(vertexShader);
    glDeleteShader(pixelShader);
    GLint status = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &status);
    if (!ok || !status)
    {
        char text[4096] = {};
        glGetProgramInfoLog(id, sizeof(text), nullptr, text);
        *log += text;
        glDeleteProgram(id);
        return false;
    }
    glUseProgram(id);
    // The samplers are set while the program is in use: curve to unit 0 and band to unit 1, the
    // units that Upload and Draw bind.
    glUniform1i(glGetUniformLocation(id, "curveTexture"), 0);
    glUniform1i(glGetUniformLocation(id, "bandTexture"), 1);
    program->program = id;
    // A missing uniform gives location -1, and GL ignores uniform calls at -1.
    program->matrixLocation = glGetUniformLocation(id, "vorn_matrix");
    program->viewportLocation = glGetUniformLocation(id, "vorn_viewport");
    return true;
}

void DestroyGlProgram(GlProgram* program)
{
    // Resetting to a default GlProgram makes a second call do nothing.
    if (program->program)
        glDeleteProgram(program->program);
    *program = GlProgram();
}

GlMesh::~GlMesh()
{
    // glDeleteBuffers ignores zero names, so a mesh that was never uploaded deletes nothing.
    GLuint buffers[2] = {vertexBuffer, indexBuffer};
    glDeleteBuffers(2, buffers);
    if (vertexArray)
        glDeleteVertexArrays(1, &vertexArray);
}

void GlMesh::Upload(const std::vector<GlyphVertex>& vertices, const std::vector<uint32_t>& indices)
{
    // The objects are created on the first upload only; later uploads reuse them and replace their
    // storage through glBufferData.
    if (!vertexArray)
    {
        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(1, &vertexBuffer);
        glGenBuffers(1, &indexBuffer);
    }
    // The vertex array keeps the attribute layout and the index buffer binding.
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(GlyphVertex)), vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STREAM_DRAW);
    // The first 64 bytes of GlyphVertex become attributes 0 to 3, four floats each, at offsets 0,
    // 16, 32 and 48.
    for (GLuint i = 0; i < 4; ++i)
    {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(GlyphVertex),
            reinterpret_cast<const void*>(size_t(16 * i)));
    }
    glEnableVertexAttribArray(4);
    // Colour is four normalised bytes, so 255 reads as 1.0 in the shader.
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GlyphVertex),
        reinterpret_cast<const void*>(offsetof(GlyphVertex, color)));
    indexCount = int32_t(indices.size());
}

GlTarget::~GlTarget()
{
    GLuint textures[3] = {colorTexture, curveTexture, bandTexture};
    glDeleteTextures(3, textures);
    if (framebuffer)
        glDeleteFramebuffers(1, &framebuffer);
}

bool GlTarget::Create(int32_t targetWidth, int32_t targetHeight, std::string* error)
{
    width = targetWidth;
    height = targetHeight;
    glGenTextures(1, &colorTexture);
    glBindTexture(GL_TEXTURE_2D, colorTexture);
    // A float colour attachment keeps results unclamped and free of 8-bit steps. It has no initial
    // data, so Clear fills it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    // On failure the names generated so far stay in the members, and the destructor deletes them.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        *error = "float framebuffer incomplete";
        return false;
    }
    glViewport(0, 0, width, height);
    // Only the names are created here; Upload gives the textures storage.
    glGenTextures(1, &curveTexture);
    glGenTextures(1, &bandTexture);
    // With depth testing and culling off, triangles of either winding are drawn.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    Clear();
    return true;
}

void GlTarget::Upload(const GlTextureData& textures)
{
    // As the OpenGL back end: float or half RGBA curve texels, 16-bit unsigned RG band texels,
    // one level, nearest filtering.
    bool full = textures.curveFormat == 'FLT4';
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, curveTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, full ? GL_RGBA32F : GL_RGBA16F, textures.curveWidth, textures.curveHeight, 0,
        GL_RGBA, full ? GL_FLOAT : GL_HALF_FLOAT, textures.curveTexels);
    // With a single level and nearest filtering the texture is complete without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bandTexture);
    // Integer textures cannot be filtered linearly, so the band texture needs the nearest filters
    // set below.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG16UI, textures.bandWidth, textures.bandHeight, 0, GL_RG_INTEGER,
        GL_UNSIGNED_SHORT, textures.bandTexels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void GlTarget::Clear(float value)
{
    // The framebuffer is bound first because another target may be bound.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClearColor(value, value, value, value);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlTarget::Draw(const GlProgram& program, const float matrixRows[16], const std::vector<GlyphVertex>& vertices,
    const std::vector<uint32_t>& indices, Blend blend)
{
    // Each call replaces the shared mesh's earlier contents.
    mesh.Upload(vertices, indices);
    Draw(program, matrixRows, mesh, blend);
}

void GlTarget::Draw(const GlProgram& program, const float matrixRows[16], const GlMesh& geometry, Blend blend)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The viewport is set again because another target may have changed it.
    glViewport(0, 0, width, height);
    glUseProgram(program.program);
    // The 16 floats go in as four vec4 uniforms, in row order.
    glUniform4fv(program.matrixLocation, 4, matrixRows);
    glUniform2f(program.viewportLocation, float(width), float(height));
    // Another target may have bound its textures since.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, curveTexture);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bandTexture);
    glBindVertexArray(geometry.vertexArray);
    SetBlend(blend);
    // Indices are always 32-bit unsigned here, as Upload stores them.
    glDrawElements(GL_TRIANGLES, GLsizei(geometry.indexCount), GL_UNSIGNED_INT, nullptr);
}

void GlTarget::SetBlend(Blend blend)
{
    // kAdd sums source and destination. Otherwise colour blends by source alpha and alpha
    // composites as over: colour 1 at alpha 0.5 over (0, 0) gives colour 0.5, alpha 0.5. kReplace
    // turns blending off, so the function set here has no effect.
    glBlendEquation(GL_FUNC_ADD);
    if (blend == Blend::kAdd)
        glBlendFunc(GL_ONE, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (blend == Blend::kReplace)
        glDisable(GL_BLEND);
    else
        glEnable(GL_BLEND);
}

std::vector<float> GlTarget::ReadPixels() const
{
    std::vector<float> bottomUp(size_t(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Each float row is a multiple of 16 bytes, so 4-byte packing adds no padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, bottomUp.data());
    std::vector<float> topDown(bottomUp.size());
    size_t rowFloats = size_t(width) * 4;
    // glReadPixels returns the bottom row first; the copy reverses the rows so that row 0 is the
    // top, as in FreeTypeCoverage. With height 4, output row 0 comes from source row 3.
    for (int32_t y = 0; y < height; ++y)
    {
        const float* source = &bottomUp[size_t(height - 1 - y) * rowFloats];
        std::copy(source, source + rowFloats, &topDown[size_t(y) * rowFloats]);
    }
    return topDown;
}

bool ReadDataFileTexels(const DataFileHeader* header, DataFileTexels* out)
{
    // Both vectors are zero-filled at half their byte sizes, and both reads must succeed before
    // any descriptor is copied.
    out->curve.assign(GetCurveTextureByteSize(header) / 2, 0);
    out->band.assign(GetBandTextureByteSize(header) / 2, 0);
    if (ReadCurveTexels(header, out->curve.data()) != kResultOkay ||
        ReadBandTexels(header, out->band.data()) != kResultOkay)
        return false;
    // The texel pointers point into out's vectors, so they stay valid only while those vectors are
    // neither resized nor destroyed.
    GlTextureData& t = out->textures;
    t.curveFormat = header->curveDescriptor.format;
    t.curveWidth = int32_t(header->curveDescriptor.width);
    t.curveHeight = int32_t(header->curveDescriptor.height);
    t.curveTexels = out->curve.data();
    t.bandWidth = int32_t(header->bandDescriptor.width);
    t.bandHeight = int32_t(header->bandDescriptor.height);
    t.bandTexels = out->band.data();
    return true;
}

} // namespace Vorn::Test
