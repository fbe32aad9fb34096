/*
 * Compiles Morvel text or documents into albums held in memory, reads them back, and turns
 * pictures into geometry drawn through the GL harness. CompileMorvelText parses the text and hands
 * the document to CompileDocument. CompileDocument writes the compile through a MemorySink and
 * checks the bytes with CheckAlbumFile. BuildAlbumPicture and AlbumTextureData read from that
 * result. DrawPixels and DrawAlpha then render the geometry into a cleared target.
 */
#include "compiler/album/AlbumTestSupport.h"

#include "compiler/album/GlyphAlbum.h"
#include "compiler/morvel/MorvelDocument.h"
#include "compiler/album/PictureAlbum.h"
#include "renderer/geometry/PictureGeometry.h"
#include "renderer/shader/RenderFlags.h"
#include "support/CoverageStats.h"
#include "support/GlyphScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vorn
{

bool MemorySink::Write(const void* data, uint32_t size, void* userData)
{
    MemorySink* sink = static_cast<MemorySink*>(userData);
    // The count is compared before it advances. Only the call numbered failAt is refused, and
    // later calls append again. With the default of -1 no call matches.
    if (sink->calls++ == sink->failAt)
        return false;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    sink->bytes.insert(sink->bytes.end(), p, p + size);
    return true;
}

std::string RingPoints(int32_t count, double radius)
{
    std::string text = "float[2] {";
    for (int32_t i = 0; i < count; ++i)
    {
        // The points are evenly spaced by 2π / count. For count 4 they sit at 0, 90, 180 and 270
        // degrees: (r, 0), (0, r), (-r, 0), (0, -r).
        double angle = i * 6.283185307179586 / count;
        text += (i ? ", {" : "{") + std::to_string(radius * std::cos(angle)) + ", " +
            std::to_string(radius * std::sin(angle)) + "}";
    }
    return text + "}";
}

CompiledAlbum CompileMorvelText(const std::string& text, AlbumMode mode, bool compress)
{
    MorvelDocument document;
    ResultCode parsed = document.ParseText(text.c_str());
    // This is an EXPECT rather than an ASSERT, so the compile still runs on a document that failed
    // to parse.
    EXPECT_EQ(parsed, kResultOkay) << text;
    return CompileDocument(&document, mode, compress);
}

CompiledAlbum CompileDocument(MorvelDocument* document, AlbumMode mode, bool compress)
{
    CompiledAlbum out;
    MemorySink sink;
    OutputStream stream = {&MemorySink::Write, &sink, 0};
    // Only kFloatPictures passes true for the picture compile's float argument; kPictures passes
    // false.
    out.result = mode == AlbumMode::kGlyphs
        ? CompileGlyphAlbum(document, &stream, nullptr, compress)
        : CompilePictureAlbum(document, &stream, nullptr, mode == AlbumMode::kFloatPictures, compress);
    // The bytes are kept even on failure, so tests can check that nothing was written.
    out.file = sink.bytes;
    // On a failed compile, problem stays "" and album stays default-constructed.
    if (out.result == kResultOkay)
        out.problem = CheckAlbumFile(out.file, &out.album);
    return out;
}

Test::GlTextureData AlbumTextureData(const CheckedAlbum& album)
{
    Test::GlTextureData data;
    data.curveFormat = album.curve.format;
    data.curveWidth = int32_t(album.curve.width);
    data.curveHeight = int32_t(album.curve.rows);
    data.curveTexels = album.curve.texels.data();
    data.bandWidth = int32_t(album.band.width);
    data.bandHeight = int32_t(album.band.rows);
    // The band texels are read as 16-bit words, so their storage must outlive the returned data.
    data.bandTexels = reinterpret_cast<const uint16_t*>(album.band.texels.data());
    return data;
}

void BuildAlbumPicture(const CompiledAlbum& compiled, int32_t pictureIndex, const float position[2],
    const float scale[2], std::vector<GlyphVertex>* vertices, std::vector<uint32_t>* indices)
{
    // The album header follows the 80-byte file header.
    const AlbumHeader* header = reinterpret_cast<const AlbumHeader*>(compiled.file.data() + 80);
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;
    // The geometry is counted first so the vectors can be sized exactly, with three 32-bit indices
    // per triangle.
    CountPictureGeometry(header, pictureIndex, kGeometryQuad, &vertexCount, &triangleCount);
    vertices->assign(size_t(vertexCount), GlyphVertex());
    indices->assign(size_t(triangleCount) * 3, 0u);
    GeometryBuffer buffer;
    buffer.vertexData = vertices->data();
    buffer.indexData = indices->data();
    buffer.indexType = kIndexType32;
    BuildPictureGeometry(header, pictureIndex, position, scale, kGeometryQuad, &buffer);
    // After the build, the offset must equal the bytes of all counted vertices, showing every
    // vertex was written.
    EXPECT_EQ(buffer.vertexOffset, vertices->size() * sizeof(GlyphVertex));
}

std::vector<float> DrawPixels(Test::GlTarget* target, uint32_t renderFlags, const std::vector<GlyphVertex>& vertices,
    const std::vector<uint32_t>& indices, Test::GlTarget::Blend blend)
{
    int32_t vertexIndex = 0;
    int32_t pixelIndex = 0;
    GetShaderIndices(renderFlags, &vertexIndex, &pixelIndex);
    Test::GlProgram program;
    std::string log;
    EXPECT_TRUE(Test::BuildGlProgram(pixelIndex, "", &program, &log)) << log;
    float matrix[16];
    Test::ViewMatrix(Test::Placement(), target->Width(), target->Height(), matrix);
    // The target is cleared to zero, so pixels no triangle covers read as 0.
    target->Clear(0.0f);
    target->Draw(program, matrix, vertices, indices, blend);
    Test::DestroyGlProgram(&program);
    return target->ReadPixels();
}

std::vector<double> DrawAlpha(Test::GlTarget* target, uint32_t renderFlags, const std::vector<GlyphVertex>& vertices,
    const std::vector<uint32_t>& indices, Test::GlTarget::Blend blend)
{
    // Channel 3 of each four-float pixel is alpha.
    return Test::Channel(DrawPixels(target, renderFlags, vertices, indices, blend), 3);
}

} // namespace Vorn
