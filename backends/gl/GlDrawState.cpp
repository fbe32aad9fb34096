#include "backends/gl/BackendClasses.h"
#include "backends/gl/GlFunctions.h"
#include "renderer/geometry/GlyphVertex.h"
#include "renderer/shader/RenderFlags.h"
#include "renderer/shader/ShaderSource.h"

#include <cstddef>
#include <cstdio>

namespace Vorn
{

namespace
{

constexpr GLsizei kVertexStride = 68;
constexpr GLsizeiptr kTriangleBytes = 6;

const char kVersionLine[] = "#version 330\n";
const char kForcedFailureLine[] = "#error compile failure forced by a test\n";
const char kOverlayShaderText[] = "#version 330\n"
                                  "layout(location = 0) out vec4 fcolor;\n"
                                  "void main(void)\n"
                                  "{\n"
                                  "fcolor = vec4(0.0, 0.5, 0.0, 1.0);\n"
                                  "}\n";

// True the first time key fails, so each broken shader is reported once per program run.
bool FirstFailure(int32_t key)
{
    uint32_t& word = gRenderer->reportedShaderFailures[key >> 5];
    uint32_t bit = 1u << (key & 31);
    bool first = (word & bit) == 0;
    word |= bit;
    return first;
}

void ReportShaderFailure(int32_t key, const char* what, const char* log)
{
    if (!FirstFailure(key))
        return;
    if (key == kVertexShaderKey)
        std::fprintf(stderr, "OpenGL: the vertex shader %s; drawables using it are left out:\n%s\n", what, log);
    else if (key == kOverlayShaderKey)
        std::fprintf(stderr, "OpenGL: the overlay shader %s; the wireframe overlay is left out:\n%s\n", what, log);
    else
        std::fprintf(stderr, "OpenGL: pixel shader %d %s; drawables using it are left out:\n%s\n", int(key), what,
                     log);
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

// A linked program of the two shaders, or 0 after reporting the link log under key.
GLuint LinkProgram(GLuint vertexShader, GLuint fragmentShader, int32_t key)
{
    GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE)
        return program;
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof(log), nullptr, log);
    ReportShaderFailure(key, "does not link", log);
    glDeleteProgram(program);
    return 0;
}

// The matrix rows as the shader's vorn_matrix array (rows, so the column-stored matrix is read
// transposed); row 1 scaled by the target's y direction.
void SetMatrix(GLint location, const Matrix4& matrix)
{
    float rows[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rows[4 * r + c] = matrix(r, c);
    for (int c = 0; c < 4; ++c)
        rows[4 + c] *= gRenderer->clipYScale;
    // One call for the array: consecutive locations of array elements are promised only from GL 4.3.
    glUniform4fv(location, 4, rows);
}

void BindVertexInput(GLuint vertexBuffer, GLuint indexBuffer)
{
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    for (GLuint i = 0; i < 5; ++i)
        glEnableVertexAttribArray(i);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, kVertexStride, reinterpret_cast<const void*>(size_t(16 * i)));
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride, reinterpret_cast<const void*>(size_t(64)));
}

} // namespace

DrawState::DrawState()
    : vertexShader(0), fragmentShader(0), program(0), overlayShader(0), overlayProgram(0), matrixLocation(-1),
      viewportLocation(-1), overlayMatrixLocation(-1), overlayViewportLocation(-1), vertexBuffer(0), indexBuffer(0),
      sourceFactor(GL_SRC_ALPHA), destinationFactor(GL_ONE_MINUS_SRC_ALPHA), blendEquation(GL_FUNC_ADD),
      vertexMapped(false), indexMapped(false)
{
}

DrawState::~DrawState()
{
    GLuint buffers[2] = {vertexBuffer, indexBuffer};
    glDeleteBuffers(2, buffers);
    glDeleteProgram(overlayProgram);
    glDeleteShader(overlayShader);
    glDeleteProgram(program);
    glDeleteShader(fragmentShader);
    glDeleteShader(vertexShader);
}

void DrawState::BuildPipeline(uint32_t /*geometryType*/, uint32_t vertexShaderIndex, uint32_t pixelShaderIndex,
                              uint32_t renderFlags)
{
    const uint32_t options = kShaderPrologue | kShaderEntryPoints;
    const char* pieces[2 + kMaxPixelShaderPieces];
    pieces[0] = kVersionLine;
    GLsizei count = 1 + GetVertexShaderPieces(int32_t(vertexShaderIndex), pieces + 1, options);
    vertexShader = CompileShader(GL_VERTEX_SHADER, count, pieces, kVertexShaderKey);

    const int32_t pixelKey = int32_t(pixelShaderIndex & 255);
    count = 1;
    if (gRenderer->failingPixelShader == pixelKey)
        pieces[count++] = kForcedFailureLine;
    count += GetPixelShaderPieces(pixelKey, pieces + count, options);
    fragmentShader = CompileShader(GL_FRAGMENT_SHADER, count, pieces, pixelKey);

    if (vertexShader && fragmentShader)
    {
        program = LinkProgram(vertexShader, fragmentShader, pixelKey);
        if (program)
        {
            glUseProgram(program);
            glUniform1i(glGetUniformLocation(program, "curveTexture"), 0);
            glUniform1i(glGetUniformLocation(program, "bandTexture"), 1);
            matrixLocation = glGetUniformLocation(program, "vorn_matrix");
            viewportLocation = glGetUniformLocation(program, "vorn_viewport");
        }
    }

    const char* overlayPieces[1] = {kOverlayShaderText};
    overlayShader = CompileShader(GL_FRAGMENT_SHADER, 1, overlayPieces, kOverlayShaderKey);
    if (vertexShader && overlayShader)
    {
        overlayProgram = LinkProgram(vertexShader, overlayShader, kOverlayShaderKey);
        if (overlayProgram)
        {
            overlayMatrixLocation = glGetUniformLocation(overlayProgram, "vorn_matrix");
            overlayViewportLocation = glGetUniformLocation(overlayProgram, "vorn_viewport");
        }
    }

    GLuint buffers[2];
    glGenBuffers(2, buffers);
    vertexBuffer = buffers[0];
    indexBuffer = buffers[1];

    // Multicolour and coverage output is premultiplied; inverse coverage keeps the darkest.
    if (renderFlags & (kRenderMulticolor | kRenderCoverage))
    {
        sourceFactor = GL_ONE;
        destinationFactor = GL_ONE_MINUS_SRC_ALPHA;
        blendEquation = GL_FUNC_ADD;
    }
    else if (renderFlags & kRenderInverseCoverage)
    {
        sourceFactor = GL_ONE;
        destinationFactor = GL_ONE;
        blendEquation = GL_MIN;
    }
    else
    {
        sourceFactor = GL_SRC_ALPHA;
        destinationFactor = GL_ONE_MINUS_SRC_ALPHA;
        blendEquation = GL_FUNC_ADD;
    }
}

bool DrawState::AllocateBuffers(uint32_t vertexCount, uint32_t triangleCount, GeometryBuffer* out)
{
    // New storage each time: frames still queued keep drawing from the old one.
    void* vertices = nullptr;
    void* indices = nullptr;
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount) * kVertexStride, nullptr, GL_DYNAMIC_DRAW);
    if (vertexCount)
        vertices = glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    if (triangleCount)
    {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(triangleCount) * kTriangleBytes, nullptr, GL_DYNAMIC_DRAW);
        indices = glMapBuffer(GL_ELEMENT_ARRAY_BUFFER, GL_WRITE_ONLY);
    }
    vertexMapped = vertices != nullptr;
    indexMapped = indices != nullptr;
    if ((vertexCount && !vertices) || (triangleCount && !indices))
    {
        FinishBuffers();
        if (!gRenderer->bufferFailureReported)
        {
            gRenderer->bufferFailureReported = true;
            std::fprintf(stderr, "OpenGL: no memory for a drawable of %u vertices and %u triangles; it is left out\n",
                         vertexCount, triangleCount);
        }
        return false;
    }
    out->vertexData = vertices;
    out->indexData = indices;
    out->vertexOffset = 0;
    out->indexOffset = 0;
    out->baseVertex = 0;
    return true;
}

void DrawState::FinishBuffers()
{
    if (indexMapped)
    {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
        indexMapped = false;
    }
    if (vertexMapped)
    {
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glUnmapBuffer(GL_ARRAY_BUFFER);
        vertexMapped = false;
    }
}

void DrawState::BindPipeline(const Matrix4& matrix)
{
    if (!program)
        return;
    glUseProgram(program);
    SetMatrix(matrixLocation, matrix);
    glUniform2f(viewportLocation, float(gRenderer->width), float(gRenderer->height));
    BindVertexInput(vertexBuffer, indexBuffer);
    glBlendFuncSeparate(sourceFactor, destinationFactor, GL_ZERO, GL_ONE);
    glBlendEquation(blendEquation);
}

void DrawState::BindOverlayPipeline(const Matrix4& matrix)
{
    if (!program || !overlayProgram)
        return;
    glUseProgram(overlayProgram);
    SetMatrix(overlayMatrixLocation, matrix);
    glUniform2f(overlayViewportLocation, float(gRenderer->width), float(gRenderer->height));
    BindVertexInput(vertexBuffer, indexBuffer);
    glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ZERO, GL_ONE);
    glBlendEquation(GL_FUNC_ADD);
}

void DrawState::Draw(int32_t slot, uint32_t geometryType, bool overlay)
{
    if (vertexCount[slot] == 0 || program == 0 || (overlay && overlayProgram == 0))
        return;
    if (geometryType == kGeometryRect)
    {
        glPolygonMode(GL_FRONT_AND_BACK, overlay ? GL_LINE : GL_FILL_RECTANGLE_NV);
        glDrawArrays(GL_TRIANGLES, GLint(firstIndex[slot]), GLsizei(vertexCount[slot]));
        return;
    }
    glPolygonMode(GL_FRONT_AND_BACK, overlay ? GL_LINE : GL_FILL);
    glDrawElements(GL_TRIANGLES, GLsizei(indexCount[slot]), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(size_t(firstIndex[slot]) * 2));
}

} // namespace Vorn
