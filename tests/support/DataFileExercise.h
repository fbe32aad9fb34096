#pragma once
// Reads and draws everything of a data file that passed its validating load, the way the
// viewer and the text engine do: texels expanded, every glyph looked up, extracted,
// substituted and counted through all passes, every picture counted and built. Used by tests
// and fuzz targets on damaged files, where the sanitizers watch every access. Each returns
// false when a reader gives a result outside what it promises.
#include "renderer/data/AlbumRecords.h"
#include "renderer/data/DataFileTextures.h"
#include "renderer/data/FontFile.h"
#include "renderer/geometry/GlyphGeometry.h"
#include "renderer/geometry/GlyphVertex.h"
#include "renderer/geometry/PictureGeometry.h"

#include <cstdint>
#include <vector>

namespace Vorn
{

// records, when given, is a copy of the file's first bytes only (up to the record end its
// validating load reported): every read but the texels' goes there.
inline bool ReadWholeFont(const DataFileHeader* header, const DataFileHeader* records = nullptr)
{
    const DataFileHeader* file = records != nullptr ? records : header;
    const FontBlock* font = GetFontBlock(file, 0);
    std::vector<uint8_t> curves(GetCurveTextureByteSize(header));
    std::vector<uint8_t> bands(GetBandTextureByteSize(header));
    const bool texels = ReadCurveTexels(header, curves.data()) == kResultOkay &&
                        ReadBandTexels(header, bands.data()) == kResultOkay &&
                        header->curveDescriptor.format == kTexelFormatHalf;
    bool good = true;
    for (uint32_t code = 0; code < 0x400; ++code)
        good &= LookupGlyph(font, code) < font->glyphRecordCount;
    for (uint32_t tag : {kChunkCapHeight, kChunkUnderline, kChunkStrikethrough, kChunkOutline, 0u})
        (void)FindChunk(font, tag);
    std::vector<int32_t> glyphs;
    for (int32_t g = 0; g < font->glyphRecordCount && g < 4096; ++g)
    {
        if (texels)
        {
            std::vector<float> out(6 * size_t(GetGlyphCurveCount(font, g)) + 1);
            good &= ExtractGlyphCurves(font, g, file, curves.data(), out.data()) <= GetGlyphCurveCount(font, g);
        }
        good &= ResolveGlyphSubstitution(font, g, 0xFFFFFFFF, 3) < font->glyphRecordCount;
        (void)LookupKerning(font, GetGlyphRecord(font, g), 1);
        glyphs.push_back(g);
    }
    // Every glyph through every pass, with offsets only (no memory behind the buffer).
    FormatState format;
    InitFormatState(format);
    format.effect = kEffectOutlineShadow;
    format.geometryType = kGeometryPolygon;
    const FontSlot slot = {font, 1.0f, 0.0f};
    std::vector<Point2> positions(glyphs.size(), Point2(0, 0));
    std::vector<Matrix2> matrices(glyphs.size(), Matrix2(16, 0, 0, 16));
    GeometryBuffer counting;
    counting.indexType = kIndexType32;
    Box2 bounds;
    BuildGlyphs(1, &slot, &format, int32_t(glyphs.size()), nullptr, glyphs.data(), positions.data(), matrices.data(),
                nullptr, &counting, &bounds);
    return good;
}

inline bool ReadWholeAlbum(const DataFileHeader* header)
{
    const AlbumHeader* album =
        reinterpret_cast<const AlbumHeader*>(reinterpret_cast<const uint8_t*>(header) + kDataFileContentOffset);
    bool good = true;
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
        good &= buffer.vertexOffset == vertexMemory.size() && buffer.indexOffset == indexMemory.size();
    }
    return good;
}

} // namespace Vorn
