#pragma once
// A headless OpenGL 3.3 core renderer for tests: a context on Mesa's software rasteriser
// through EGL without a display, an offscreen float framebuffer, the curve and band textures
// uploaded as the back ends upload them, and draws of GlyphVertex geometry with our shaders.
#include "renderer/data/DataFileHeader.h"
#include "renderer/geometry/GlyphVertex.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vorn::Test
{

// Owns the EGL display and context; one per test program is enough.
class GlContext
{
public:
    GlContext() = default;
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;
    ~GlContext();

    // Creates the context and makes it current. False with a message when EGL, the surfaceless
    // platform or a 3.3 core context is unavailable.
    [[nodiscard]] bool Create(std::string* error);

    // The GL_RENDERER string of the current context.
    static std::string Renderer();

private:
    void* display = nullptr;
    void* context = nullptr;
};

// The shared context of a test program, created on first use; null when it cannot be made
// (the message goes to error).
GlContext* SharedGlContext(std::string* error);

// A compiled and linked program of our vertex shader and one pixel variant.
struct GlProgram
{
    uint32_t program = 0;
    int32_t matrixLocation = -1;
    int32_t viewportLocation = -1;
};

// Compiles the vertex shader and pixel variant pixelIndex as the OpenGL back end does ("#version
// 330" first), with prefix before each stage's pieces (extra #defines); false with the compile
// or link log.
[[nodiscard]] bool BuildGlProgram(int32_t pixelIndex, const std::string& prefix, GlProgram* program,
    std::string* log);
void DestroyGlProgram(GlProgram* program);

// Curve texels as half floats (four per texel, 'HLF4') or float32 ('FLT4'), band texels as two
// uint16 each.
struct GlTextureData
{
    uint32_t curveFormat = 'HLF4';
    int32_t curveWidth = 0;
    int32_t curveHeight = 0;
    const void* curveTexels = nullptr;
    int32_t bandWidth = 0;
    int32_t bandHeight = 0;
    const uint16_t* bandTexels = nullptr;
};

// The two textures of a compiled data file, expanded, and the harness's view of them.
struct DataFileTexels
{
    std::vector<uint16_t> curve;
    std::vector<uint16_t> band;
    GlTextureData textures;
};

// Expands the textures of a validated data file; false when either does not read back.
[[nodiscard]] bool ReadDataFileTexels(const DataFileHeader* header, DataFileTexels* out);

// Vertex and index buffers of one geometry, uploaded once and drawn as often as wanted (needs a
// current context).
class GlMesh
{
public:
    GlMesh() = default;
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;
    ~GlMesh();

    // Replaces the buffers' contents with 68-byte vertices and triangle indices.
    void Upload(const std::vector<GlyphVertex>& vertices, const std::vector<uint32_t>& indices);

private:
    friend class GlTarget;
    uint32_t vertexArray = 0;
    uint32_t vertexBuffer = 0;
    uint32_t indexBuffer = 0;
    int32_t indexCount = 0;
};

// An offscreen RGBA float32 render target with the two textures bound to units 0 and 1.
class GlTarget
{
public:
    GlTarget() = default;
    GlTarget(const GlTarget&) = delete;
    GlTarget& operator=(const GlTarget&) = delete;
    ~GlTarget();

    // Needs a current context. width x height pixels, cleared to zero.
    [[nodiscard]] bool Create(int32_t width, int32_t height, std::string* error);
    void Upload(const GlTextureData& textures);
    // Sets every channel of every pixel to value; a negative value marks pixels no draw reached.
    void Clear(float value = 0.0f);

    // How a draw's output meets what the target holds.
    enum class Blend
    {
        kReplace,   // output written as it is
        kAdd,       // output added (glyphs drawn in separate cells)
        kOver,      // straight-alpha output composited over what is there, as text on a page and
                    // the layers of a picture are
    };
    // Draws 68-byte vertices as indexed triangles with the program; matrixRows holds the four
    // rows of the object-to-clip matrix.
    void Draw(const GlProgram& program, const float matrixRows[16], const std::vector<GlyphVertex>& vertices,
        const std::vector<uint32_t>& indices, Blend blend);
    // Draws a mesh uploaded before, so that repeated draws time the drawing alone.
    void Draw(const GlProgram& program, const float matrixRows[16], const GlMesh& geometry, Blend blend);
    // Sets the blending of a draw into the target (for draws by other programs, such as a peer's).
    static void SetBlend(Blend blend);

    // The target's pixels, four floats each, row 0 at the top (screen order).
    std::vector<float> ReadPixels() const;

    int32_t Width() const { return width; }
    int32_t Height() const { return height; }

private:
    int32_t width = 0;
    int32_t height = 0;
    uint32_t framebuffer = 0;
    uint32_t colorTexture = 0;
    uint32_t curveTexture = 0;
    uint32_t bandTexture = 0;
    GlMesh mesh;
};

} // namespace Vorn::Test
