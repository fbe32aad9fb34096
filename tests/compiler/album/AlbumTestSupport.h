#pragma once
// Compiling Morvel texts into albums in memory for the compiler tests.
#include "compiler/album/AlbumFileCheck.h"

#include "base/errors/ResultCode.h"
#include "renderer/geometry/GlyphVertex.h"
#include "support/GlHarness.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vorn
{

class MorvelDocument;

// An album stream's bytes in memory; refuses the call numbered failAt (0 = the first call).
struct MemorySink
{
    std::vector<uint8_t> bytes;
    int32_t calls = 0;
    int32_t failAt = -1;

    static bool Write(const void* data, uint32_t size, void* userData);
};

struct CompiledAlbum
{
    ResultCode result = 0;
    std::vector<uint8_t> file;   // as written
    CheckedAlbum album;          // read back when result is 0
    std::string problem;         // what the album reader found wrong; "" when sound
};

enum class AlbumMode
{
    kGlyphs,
    kPictures,
    kFloatPictures,
};

// The float[2] data of a polygon of count points round a circle of the given radius at the
// origin: count straight curves with short band lists.
std::string RingPoints(int32_t count, double radius);

// Parses the Morvel text (which must parse and resolve) and compiles it into an album.
CompiledAlbum CompileMorvelText(const std::string& text, AlbumMode mode, bool compress = true);

// Compiles a resolved document into an album (which maps its geometry into unit squares, so a
// document is compiled once) and reads the album back when the compile succeeds.
CompiledAlbum CompileDocument(MorvelDocument* document, AlbumMode mode, bool compress = true);

// The album's expanded textures as the GL harness uploads them; valid while album lives.
Test::GlTextureData AlbumTextureData(const CheckedAlbum& album);

// The vertices and 32-bit indices of picture pictureIndex of a compiled album, a picture point
// q going to (position + scale q) with y turned down.
void BuildAlbumPicture(const CompiledAlbum& compiled, int32_t pictureIndex, const float position[2],
    const float scale[2], std::vector<GlyphVertex>* vertices, std::vector<uint32_t>* indices);

// Draws the vertices with the shader variant of renderFlags into the cleared target, one pixel
// a unit, y down, and returns its pixels (four floats each, rows top down).
std::vector<float> DrawPixels(Test::GlTarget* target, uint32_t renderFlags, const std::vector<GlyphVertex>& vertices,
    const std::vector<uint32_t>& indices, Test::GlTarget::Blend blend);

// The same, returning the alpha of every pixel.
std::vector<double> DrawAlpha(Test::GlTarget* target, uint32_t renderFlags, const std::vector<GlyphVertex>& vertices,
    const std::vector<uint32_t>& indices, Test::GlTarget::Blend blend);

} // namespace Vorn
