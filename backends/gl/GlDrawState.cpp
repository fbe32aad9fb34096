/*
 * Holds one drawable's OpenGL state: the program for its pixel shader index, the shared overlay
 * program, a vertex and an index buffer object, and blend settings taken from its render flags.
 * BuildPipeline must come first, since it fetches the programs and names the buffers.
 * AllocateBuffers then maps fresh storage for the caller to fill, and FinishBuffers unmaps it
 * before anything is drawn. BindPipeline or BindOverlayPipeline sets up the program, uniforms,
 * attribute layout and blending, and Draw issues one slot's triangles; with no program, both do
 * nothing.
 */
#include "backends/gl/BackendClasses.h"
#include "backends/gl/GlFunctions.h"
#include "backends/gl/GlPrograms.h"
#include "renderer/shader/RenderFlags.h"

#include <cstddef>
#include <cstdio>

namespace Vorn
{

namespace
{

// Attributes 0 to 3 are four-float vectors at byte offsets 0, 16, 32 and 48, and attribute 4 is
// four normalized bytes at 64, so each vertex takes 64 + 4 = 68 bytes.
constexpr GLsizei kVertexStride = 68;
// Three 16-bit indices per triangle, matching GL_UNSIGNED_SHORT in Draw: 3 × 2 = 6 bytes.
constexpr GLsizeiptr kTriangleBytes = 6;

// The matrix rows as the shader's vorn_matrix array (rows, so the column-stored matrix is read
// transposed).
void SetMatrix(GLint location, const Matrix4& matrix)
{
    float rows[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rows[4 * r + c] = matrix(r, c);
    // One call for the array: consecutive locations of array elements are promised only from GL 4.3.
    glUniform4fv(location, 4, rows);
}

void BindVertexInput(GLuint vertexBuffer, GLuint indexBuffer)
{
    // glVertexAttribPointer records whichever buffer is bound to GL_ARRAY_BUFFER at the time of
    // the call, so the drawable's buffer is bound before the pointers are set.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    for (GLuint i = 0; i < 5; ++i)
        glEnableVertexAttribArray(i);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, kVertexStride, reinterpret_cast<const void*>(size_t(16 * i)));
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride, reinterpret_cast<const void*>(size_t(64)));
}

// The program with its constants, the drawable's buffers and the colour blending; the alpha
// channel keeps what the clear left.
void BindProgram(const GlProgram& program, const Matrix4& matrix, GLuint vertexBuffer, GLuint indexBuffer,
                 GLenum sourceFactor, GLenum destinationFactor, GLenum blendEquation)
{
    glUseProgram(program.program);
    SetMatrix(program.matrixLocation, matrix);
    glUniform2f(program.viewportLocation, float(gRenderer->width), float(gRenderer->height));
    BindVertexInput(vertexBuffer, indexBuffer);
    // Alpha uses factors zero and one: destination alpha = source × 0 + destination × 1.
    glBlendFuncSeparate(sourceFactor, destinationFactor, GL_ZERO, GL_ONE);
    glBlendEquation(blendEquation);
}

} // namespace

DrawState::DrawState()
    : pipeline(nullptr), overlayPipeline(nullptr), vertexBuffer(0), indexBuffer(0), sourceFactor(GL_SRC_ALPHA),
      destinationFactor(GL_ONE_MINUS_SRC_ALPHA), blendEquation(GL_FUNC_ADD), vertexMapped(false), indexMapped(false)
{
}

DrawState::~DrawState()
{
    GLuint buffers[2] = {vertexBuffer, indexBuffer};
    // glDeleteBuffers ignores the name 0, so a DrawState that was never built deletes nothing.
    glDeleteBuffers(2, buffers);
}

void DrawState::BuildPipeline(uint32_t /*geometryType*/, uint32_t /*vertexShaderIndex*/, uint32_t pixelShaderIndex,
                              uint32_t renderFlags)
{
    // Compiled once per pixel shader index, not per drawable: the scene's drawables share a
    // handful of variants, and compiling each again would dominate the start.
    pipeline = GetPixelProgram(*gRenderer, int32_t(pixelShaderIndex));
    overlayPipeline = GetOverlayProgram(*gRenderer);
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    vertexBuffer = buffers[0];
    indexBuffer = buffers[1];

    // Multicolour and coverage output is premultiplied; inverse coverage keeps the darkest.
    if (renderFlags & (kRenderMulticolor | kRenderCoverage))
    {
        // Premultiplied output is added as is: result = source + destination × (1 − source alpha).
        sourceFactor = GL_ONE;
        destinationFactor = GL_ONE_MINUS_SRC_ALPHA;
        blendEquation = GL_FUNC_ADD;
    }
    else if (renderFlags & kRenderInverseCoverage)
    {
        sourceFactor = GL_ONE;
        destinationFactor = GL_ONE;
        // With GL_MIN the factors take no part; each colour channel keeps the smaller of source
        // and destination.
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
    // Null data gives the buffer new storage of vertexCount × 68 bytes, for example 6800 for 100
    // vertices; nothing is mapped when there are no vertices.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount) * kVertexStride, nullptr, GL_DYNAMIC_DRAW);
    if (vertexCount)
        vertices = glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    if (triangleCount)
    {
        // For example, 50 triangles take 300 bytes. With no triangles the index buffer is neither
        // resized nor mapped, and indexData stays null.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(triangleCount) * kTriangleBytes, nullptr, GL_DYNAMIC_DRAW);
        indices = glMapBuffer(GL_ELEMENT_ARRAY_BUFFER, GL_WRITE_ONLY);
    }
    vertexMapped = vertices != nullptr;
    indexMapped = indices != nullptr;
    // A failed mapping of a non-empty part drops the drawable: whatever was mapped gets unmapped,
    // and the message is printed only once per renderer.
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
    // The offsets are zero because each drawable writes into its own buffers from the start.
    out->vertexOffset = 0;
    out->indexOffset = 0;
    out->baseVertex = 0;
    return true;
}

void DrawState::FinishBuffers()
{
    // Each buffer is bound again because glUnmapBuffer acts on the current binding; clearing the
    // flags makes a second call do nothing.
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
    if (pipeline)
        BindProgram(*pipeline, matrix, vertexBuffer, indexBuffer, sourceFactor, destinationFactor, blendEquation);
}

void DrawState::BindOverlayPipeline(const Matrix4& matrix)
{
    // A drawable without its own program gets no overlay either. Factors one and zero overwrite
    // the colour with the overlay's, while alpha is still kept.
    if (pipeline && overlayPipeline)
        BindProgram(*overlayPipeline, matrix, vertexBuffer, indexBuffer, GL_ONE, GL_ZERO, GL_FUNC_ADD);
}

void DrawState::Draw(int32_t slot, uint32_t geometryType, bool overlay)
{
    if (vertexCount[slot] == 0 || !pipeline || (overlay && !overlayPipeline))
        return;
    if (geometryType == kGeometryRect)
    {
        // Rect geometry is drawn unindexed from the slot's vertex range; the overlay outlines its
        // triangles instead of filling them.
        glPolygonMode(GL_FRONT_AND_BACK, overlay ? GL_LINE : GL_FILL_RECTANGLE_NV);
        glDrawArrays(GL_TRIANGLES, GLint(firstIndex[slot]), GLsizei(vertexCount[slot]));
        return;
    }
    glPolygonMode(GL_FRONT_AND_BACK, overlay ? GL_LINE : GL_FILL);
    // The offset is in bytes of 16-bit indices: firstIndex 30 starts at byte 60.
    glDrawElements(GL_TRIANGLES, GLsizei(indexCount[slot]), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(size_t(firstIndex[slot]) * 2));
}

} // namespace Vorn
