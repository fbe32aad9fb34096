/*
 * Drives the OpenGL back end's frame life cycle on one context: Init creates the context, loads
 * entry points, prepares the target and sets fixed state (one bound vertex array, sRGB framebuffer
 * writes, blending, depth tests that always pass with writes off). Each frame BeginFrame clears to
 * white with alpha 0 and EndFrame presents and advances frameCounter. GPU timing uses four
 * time-elapsed queries in a ring indexed by frameCounter, read three frames after they were
 * issued. Shutdown releases programs, queries and the vertex array while the context still exists,
 * then destroys it.
 */
#include "backends/gl/BackendClasses.h"
#include "backends/gl/GlContext.h"
#include "backends/gl/GlFunctions.h"
#include "backends/gl/GlPrograms.h"

#include <cstring>

namespace Vorn
{

// Null until assigned elsewhere; TextureSet::Create adds its upload time through this pointer.
Renderer* gRenderer = nullptr;

namespace
{

// Walks the indexed extension list one name at a time; a count of 0 gives false.
bool ListsExtension(const char* wanted)
{
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const GLubyte* name = glGetStringi(GL_EXTENSIONS, GLuint(i));
        if (name && std::strcmp(reinterpret_cast<const char*>(name), wanted) == 0)
            return true;
    }
    return false;
}

} // namespace

Renderer::Renderer(int32_t width, int32_t height)
    : vertexArray(0), timerQueries{}, deviceName(""), deviceContext(nullptr), glContext(nullptr), window(0),
      framebuffer(0), colorBuffer(0), width(width), height(height), frameCounter(0),
      fillRectangleSupported(false), bufferFailureReported(false), vertexShader(0), pixelPrograms{},
      overlayProgram{0, -1, -1}, triedShaders{}, failingPixelShader(-1), shaderSeconds(0.0),
      textureSeconds(0.0), programCount(0)
{
}

Renderer::~Renderer() = default;

bool Renderer::Init(void* moduleInstance, void* windowHandle)
{
    // Later steps need a live context, so a failure after this point destroys it again before
    // returning false.
    if (!CreateGlContext(*this, moduleInstance, windowHandle))
        return false;
    if (!LoadGlFunctions() || !PrepareGlTarget(*this))
    {
        DestroyGlContext(*this);
        return false;
    }
    const GLubyte* name = glGetString(GL_RENDERER);
    deviceName = name ? reinterpret_cast<const char*>(name) : "";
    fillRectangleSupported = ListsExtension("GL_NV_fill_rectangle");
    // One vertex array stays bound for the renderer's lifetime, since a core context draws only
    // with a vertex array bound.
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenQueries(4, timerQueries);
    glEnable(GL_FRAMEBUFFER_SRGB);
    glEnable(GL_BLEND);
    // Depth tests always pass and write nothing, so drawing order alone decides the result.
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_FALSE);
    glViewport(0, 0, width, height);
    // The first time-elapsed query of a fresh context has been seen to report some 900 s; work
    // the context once before it, so that frame 3 shows the time of frame 0.
    glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    return true;
}

void Renderer::BeginResourceUploads()
{
}

bool Renderer::BeginFrame()
{
    glViewport(0, 0, width, height);
    glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

int32_t Renderer::BeginGpuTimer()
{
    // The ring slot is frameCounter mod 4, so four frames can have queries in flight.
    int32_t slot = int32_t(frameCounter & 3);
    glBeginQuery(GL_TIME_ELAPSED, timerQueries[slot]);
    return slot;
}

int32_t Renderer::EndGpuTimer()
{
    glEndQuery(GL_TIME_ELAPSED);
    // The first three frames have no finished query yet and report 0.
    if (frameCounter < 3)
        return 0;
    // The query of three frames ago; reading it waits until the GPU has finished that frame.
    GLuint64 nanoseconds = 0;
    // Slot (frameCounter + 1) & 3 is the slot of frame frameCounter - 3; at frame 5 the timer
    // began in slot 1 and this reads slot 2, written at frame 2.
    glGetQueryObjectui64v(timerQueries[(frameCounter + 1) & 3], GL_QUERY_RESULT, &nanoseconds);
    GLuint64 microseconds = nanoseconds / 1000;
    // Microseconds above the int32_t range are clamped to 0x7FFFFFFF.
    return microseconds > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(microseconds);
}

void Renderer::EndFrame()
{
    PresentGlFrame(*this);
    // Advancing here moves the next frame's timer to the next ring slot.
    ++frameCounter;
}

void Renderer::WaitIdle()
{
    glFinish();
}

void Renderer::Shutdown()
{
    // Programs and queries are deleted before DestroyGlContext, since GL calls need the context to
    // be current.
    ReleasePrograms(*this);
    glDeleteQueries(4, timerQueries);
    glDeleteVertexArrays(1, &vertexArray);
    vertexArray = 0;
    std::memset(timerQueries, 0, sizeof(timerQueries));
    DestroyGlContext(*this);
    deviceName = "";
}

} // namespace Vorn
