#pragma once
// The OpenGL 3.3 core back end of the viewer: Renderer, DrawState and TextureSet. The drawing
// code is the same on every platform; only the context files (GlContextWgl, GlContextGlx,
// GlContextEgl) differ, and they fill the window-system fields of the Renderer.
#include "base/math/Matrix4.h"
#include "renderer/geometry/GeometryBuffer.h"

#include <cstdint>

// <windows.h>, where a file includes it first, names a user32 function DrawState through a macro.
#ifdef DrawState
#undef DrawState
#endif

namespace Vorn
{

// A linked program and where its constants go. Built once per pixel shader index and kept by the
// Renderer: every drawable of that index shares it.
struct GlProgram
{
    uint32_t program;        // 0: not built, or its shaders failed
    int32_t matrixLocation;  // "vorn_matrix", an array of four vec4 rows
    int32_t viewportLocation; // "vorn_viewport"
};

class Renderer
{
public:
    Renderer(int32_t width, int32_t height);
    ~Renderer();

    // moduleInstance, windowHandle: HINSTANCE and HWND on Windows; the X11 Display* and the
    // Window (as uintptr_t) for GLX; both null offscreen. False after one line on stderr saying
    // what failed; everything Init made is released again.
    [[nodiscard]] bool Init(void* moduleInstance, void* windowHandle);
    void BeginResourceUploads();
    [[nodiscard]] bool BeginFrame();
    int32_t BeginGpuTimer();
    // Microseconds of the frame three frames earlier; 0 for the first three frames.
    int32_t EndGpuTimer();
    void EndFrame();
    void WaitIdle();
    void Shutdown();

    uint32_t vertexArray;     // bound for the life of the context
    uint32_t timerQueries[4]; // time-elapsed queries of timer slots 0-3
    const char* deviceName;   // the driver's GL_RENDERER string; "" before Init
    // Window-system part, filled by the context file of the build.
    void* deviceContext;      // HDC of the window; X11 Display*; EGLDisplay
    void* glContext;          // HGLRC; GLXContext; EGLContext
    uintptr_t window;         // HWND; the X11 window drawn into (a child of the viewer's); 0 offscreen
    uint32_t framebuffer;     // offscreen: the sRGB framebuffer object drawn into (upside down, as
                              // the driver stores window buffers); 0: the window's
    uint32_t colorBuffer;     // offscreen: its colour renderbuffer
    int32_t width;
    int32_t height;
    uint64_t frameCounter;
    bool fillRectangleSupported; // the driver lists "GL_NV_fill_rectangle"
    bool bufferFailureReported;
    // Programs, made on first use and released by Shutdown.
    uint32_t vertexShader;        // the one vertex shader, shared by every program
    GlProgram pixelPrograms[256]; // by pixel shader index
    GlProgram overlayProgram;     // the vertex shader with the green wireframe colour
    // One bit per shader tried (pixel shader indices 0-255, then kVertexShaderKey and
    // kOverlayShaderKey), so that each is compiled, and a failure reported, once.
    uint32_t triedShaders[9];
    // Test hook: the pixel shader index whose compile is made to fail (-1: none).
    int32_t failingPixelShader;
    // Start-up figures for the benchmarks: seconds spent compiling and linking programs and
    // creating textures, and the programs made.
    double shaderSeconds;
    double textureSeconds;
    uint32_t programCount;
};

// The projection's depth term for OpenGL's clip depth of -1 to 1: the near plane at depth 0.1.
constexpr float kProjectionNearTerm = -0.2f;

// Keys of triedShaders past the 256 pixel shader indices.
constexpr int32_t kVertexShaderKey = 256;
constexpr int32_t kOverlayShaderKey = 257;

class DrawState
{
public:
    DrawState();
    ~DrawState();
    DrawState(const DrawState&) = delete;
    DrawState& operator=(const DrawState&) = delete;

    // Takes the Renderer's program of the pixel shader index, compiling it the first time. A
    // shader that does not compile or link is reported once; its drawables then draw nothing.
    void BuildPipeline(uint32_t geometryType, uint32_t vertexShaderIndex, uint32_t pixelShaderIndex,
                       uint32_t renderFlags);
    // Sets out's cursors to new write-only storage of vertexCount 68-byte vertices and
    // triangleCount index triples (none for 'RECT' geometry, whose triangleCount is 0) and base
    // vertex 0. False (reported once) when the driver gives no memory; nothing is then mapped.
    [[nodiscard]] bool AllocateBuffers(uint32_t vertexCount, uint32_t triangleCount, GeometryBuffer* out);
    void FinishBuffers();
    void BindPipeline(const Matrix4& matrix);
    void BindOverlayPipeline(const Matrix4& matrix);
    // Nothing when vertexCount[slot] is 0 or the pipeline did not build.
    void Draw(int32_t slot, uint32_t geometryType, bool overlay);

    const GlProgram* pipeline; // the Renderer's program of the pixel shader; null when it failed
    const GlProgram* overlayPipeline; // the overlay program; null when it failed
    uint32_t vertexBuffer;
    uint32_t indexBuffer;
    uint32_t sourceFactor;
    uint32_t destinationFactor;
    uint32_t blendEquation;
    bool vertexMapped;
    bool indexMapped;

    uint32_t vertexCount[8]; // vertices of each font slot; 0: the slot draws nothing
    uint32_t indexCount[8];  // indices of each slot
    uint32_t firstIndex[8];  // first index of each slot ('RECT': its first vertex)
};

class TextureSet
{
public:
    TextureSet();
    ~TextureSet();
    TextureSet(const TextureSet&) = delete;
    TextureSet& operator=(const TextureSet&) = delete;

    // curveFormat 'FLT4': 16-byte float texels, else 8-byte half-float texels; band texels are
    // two u16. The texels are copied: the caller may free its arrays right after.
    void Create(uint32_t curveFormat, int32_t curveWidth, int32_t curveHeight, const void* curveTexels,
                int32_t bandWidth, int32_t bandHeight, const void* bandTexels);
    // Curve texture on unit 0, band texture on unit 1.
    void Bind();

    uint32_t curveTexture;
    uint32_t bandTexture;
};

// The program's one Renderer, set before Renderer::Init; DrawState and TextureSet reach the
// context through it.
extern Renderer* gRenderer;

} // namespace Vorn
