// Fuzz target for the validating load of compiled data files: the first byte picks a font
// file (even) or an album file (odd), the rest is the file in a buffer of exactly its size.
// Whatever passes the check is read and drawn as the viewer would: texels expanded, every
// glyph looked up, extracted and counted through all passes, every picture counted and built.
#include "renderer/DataFileTextures.h"
#include "renderer/DataFileValidate.h"
#include "renderer/FontFile.h"
#include "renderer/GlyphGeometry.h"
#include "renderer/GlyphVertex.h"
#include "renderer/PictureGeometry.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

using namespace Vorn;

void ReadFont(const DataFileHeader* header)
{
    const FontBlock* font = GetFontBlock(header, 0);
    std::vector<uint8_t> curves(GetCurveTextureByteSize(header));
    std::vector<uint8_t> bands(GetBandTextureByteSize(header));
    const bool texels = ReadCurveTexels(header, curves.data()) == kResultOkay &&
                        ReadBandTexels(header, bands.data()) == kResultOkay &&
                        header->curveDescriptor.format == kTexelFormatHalf;
    for (uint32_t code = 0; code < 0x400; ++code)
    {
        if (LookupGlyph(font, code) >= font->glyphRecordCount)
            __builtin_trap();
    }
    (void)FindChunk(font, kChunkUnderline);
    std::vector<int32_t> glyphs;
    for (int32_t g = 0; g < font->glyphRecordCount && g < 4096; ++g)
    {
        if (texels)
        {
            std::vector<float> out(6 * size_t(GetGlyphCurveCount(font, g)) + 1);
            if (ExtractGlyphCurves(font, g, header, curves.data(), out.data()) > GetGlyphCurveCount(font, g))
                __builtin_trap();
        }
        if (ResolveGlyphSubstitution(font, g, 0xFFFFFFFF, 3) >= font->glyphRecordCount)
            __builtin_trap();
        (void)LookupKerning(font, GetGlyphRecord(font, g), 0);
        glyphs.push_back(g);
    }
    FormatState format;
    InitFormatState(format);
    format.effect = kEffectOutlineShadow;
    format.geometryType = kGeometryPolygon;
    const FontSlot slot = {font, 1.0f, 0.0f};
    std::vector<Point2> positions(glyphs.size(), Point2(0, 0));
    std::vector<Matrix2> matrices(glyphs.size(), Matrix2(16, 0, 0, 16));
    GeometryBuffer counting; // offsets only, no memory
    Box2 bounds;
    BuildGlyphs(1, &slot, &format, int32_t(glyphs.size()), nullptr, glyphs.data(), positions.data(),
                matrices.data(), nullptr, &counting, &bounds);
}

void ReadAlbum(const DataFileHeader* header)
{
    const AlbumHeader* album = reinterpret_cast<const AlbumHeader*>(reinterpret_cast<const uint8_t*>(header) + 80);
    for (uint32_t p = 0; p < album->pictureCount && p < 1024; ++p)
    {
        int32_t vertices = 0, triangles = 0;
        CountPictureGeometry(album, int32_t(p), kGeometryPolygon, &vertices, &triangles);
        std::vector<uint8_t> vertexMemory(size_t(vertices) * sizeof(GlyphVertexFloat));
        std::vector<uint8_t> indexMemory(size_t(triangles) * 3 * 4);
        GeometryBuffer buffer;
        buffer.vertexData = vertexMemory.data();
        buffer.indexData = indexMemory.data();
        buffer.vertexType = kVertexTypeFloatColor;
        buffer.indexType = kIndexType32;
        const float position[2] = {0, 0};
        const float scale[2] = {1, 1};
        BuildPictureGeometry(album, int32_t(p), position, scale, kGeometryPolygon, &buffer);
        if (buffer.vertexOffset != vertexMemory.size() || buffer.indexOffset != indexMemory.size())
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1 << 20))
        return 0;
    // The loader's buffer: exactly the file's size (new aligns it), so that the sanitizers
    // catch any read past the end.
    const size_t fileSize = size - 1;
    std::unique_ptr<uint8_t[]> exact(new uint8_t[fileSize ? fileSize : 1]);
    std::memcpy(exact.get(), data + 1, fileSize);
    const DataFileHeader* header = reinterpret_cast<const DataFileHeader*>(exact.get());
    if ((data[0] & 1) == 0)
    {
        if (ValidateFontFile(exact.get(), fileSize) == kResultOkay)
            ReadFont(header);
    }
    else if (ValidateAlbumFile(exact.get(), fileSize) == kResultOkay)
    {
        ReadAlbum(header);
    }
    return 0;
}
