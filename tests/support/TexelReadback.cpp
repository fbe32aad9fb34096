/*
 * Reads curve and band texels back from memory the way the pixel shader addresses them, for tests
 * that check written textures. ReadCurveTexel decodes one float or half texel, and ReadCurve pairs
 * two neighbouring texels into a quadratic curve. ExtractCurves wraps a list of curve locations in
 * a one-glyph font block so that the renderer's own ExtractGlyphCurves reads them. ReadBandList
 * follows one band header to its list of curve locations.
 */
#include "support/TexelReadback.h"

#include "base/math/Half.h"
#include "renderer/data/FontFile.h"

#include <cstring>

namespace Vorn::Testing
{

void ReadCurveTexel(const void* texels, uint32_t format, int32_t width, int32_t x, int32_t row, float out[4])
{
    // Texels are row-major with four values each; with width 256, texel (3, 2) has index 515 and
    // its values sit at 2060 to 2063.
    size_t index = size_t(row) * size_t(width) + size_t(x);
    for (int i = 0; i < 4; ++i)
    {
        // Any format other than the float one is read as half floats.
        if (format == kTexelFormatFloat)
            out[i] = static_cast<const float*>(texels)[4 * index + i];
        else
            out[i] = HalfToFloat(static_cast<const Half*>(texels)[4 * index + i]);
    }
}

QuadraticBezier2 ReadCurve(const void* texels, uint32_t format, int32_t width, int32_t x, int32_t row)
{
    float a[4], b[4];
    ReadCurveTexel(texels, format, width, x, row, a);
    ReadCurveTexel(texels, format, width, x + 1, row, b);
    // The second texel's last two values play no part in the curve.
    return {Point2(a[0], a[1]), Point2(a[2], a[3]), Point2(b[0], b[1])};
}

std::vector<QuadraticBezier2> ExtractCurves(
    const void* texels, int32_t width, int32_t height, const std::vector<uint32_t>& locations)
{
    // Runs: consecutive curves whose texels follow one another in a row share end points.
    std::vector<uint32_t> runs;
    for (size_t i = 0; i < locations.size();)
    {
        size_t n = 1;
        // A location packs x in its low 16 bits and the row in its high ones, so one more means
        // the next texel in the same row; locations 10, 11, 12, 40 give runs (10, 3) and (40, 1),
        // each run capped at kMaxCurveRunCount.
        while (i + n < locations.size() && n < kMaxCurveRunCount && locations[i + n] == locations[i + n - 1] + 1)
            ++n;
        runs.push_back(MakeCurveRun(locations[i] & 0xFFFF, locations[i] >> 16, uint32_t(n)));
        i += n;
    }
    // One font block, one glyph record and the run table, back to back.
    std::vector<uint8_t> block(sizeof(FontBlock) + sizeof(GlyphRecord) + 4 * runs.size(), 0);
    FontBlock font = {};
    font.glyphRecordCount = 1;
    font.glyphTableOffset = int32_t(sizeof(FontBlock));
    font.curveRunTableOffset = int32_t(sizeof(FontBlock) + sizeof(GlyphRecord));
    GlyphRecord glyph = {};
    glyph.curveCount = uint16_t(locations.size());
    std::memcpy(block.data(), &font, sizeof(font));
    std::memcpy(block.data() + sizeof(FontBlock), &glyph, sizeof(glyph));
    std::memcpy(block.data() + font.curveRunTableOffset, runs.data(), 4 * runs.size());
    DataFileHeader header = {};
    // The descriptor always names half texels, so the texels passed in must be half floats.
    header.curveDescriptor = {kTexelFormatHalf, uint32_t(width), uint32_t(height), 0, 0, 0};
    std::vector<float> values(6 * locations.size());
    // Six floats per curve (p0, p1, p2), sized for one curve per location; only the returned count
    // is read.
    uint32_t count = ExtractGlyphCurves(reinterpret_cast<const FontBlock*>(block.data()), 0, &header, texels, values.data());
    std::vector<QuadraticBezier2> curves;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float* v = &values[6 * i];
        curves.push_back({Point2(v[0], v[1]), Point2(v[2], v[3]), Point2(v[4], v[5])});
    }
    return curves;
}

std::vector<uint32_t> ReadBandList(const BandImage& image, const int32_t location[2], int32_t headerIndex)
{
    const uint16_t* header = image.At(location[0] + headerIndex, location[1]);
    // header[0] is the list's length and header[1] its offset from the location's x.
    int32_t start = location[0] + header[1];
    // With the 4096-wide rows, location x 4000 and offset 200 give start 4200, which lands one row
    // down at x 104.
    int32_t row = location[1] + start / int32_t(kBandTextureRowWidth);
    int32_t x = start % int32_t(kBandTextureRowWidth);
    std::vector<uint32_t> list;
    for (int32_t i = 0; i < header[0]; ++i)
    {
        const uint16_t* texel = image.At(x + i, row);
        // Each list texel holds a curve's x and row, packed as ExtractCurves expects.
        list.push_back(PackTexelLocation(texel[0], texel[1]));
    }
    return list;
}

} // namespace Vorn::Testing
