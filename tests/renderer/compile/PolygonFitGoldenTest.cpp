#include "renderer/compile/PolygonFit.h"

#include "support/FreeTypeOutlines.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Vorn
{
namespace
{

// FNV-1a, 64 bits, over raw bytes.
struct Fnv1a64
{
    uint64_t value = 0xCBF29CE484222325ull;
    void Add(const void* data, size_t size)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 0x100000001B3ull;
    }
};

// One pass of the table below: every glyphStep-th glyph of the font alone, and fitted
// together with the glyph before it in the pass as the layers of a colour glyph are, at
// each of the vertex counts and edge factors.
struct GoldenPass
{
    std::vector<int32_t> vertexCounts;
    std::vector<float> edgeFactors;
    size_t glyphStep;
};

// What the fitter gives for the glyphs of DejaVu Sans (em units, as the font converter reads
// them): the code and all six vertex slots of the record, as the glyph compile stores them.
// The pentagons and hexagons with a diagonal weight take the searches a hundred times longer
// and more than the rest, so they run on a spread sample of the glyphs; under the sanitizers
// (GCC's flag) every pass samples. The constants were taken from the fitter as it stood
// before its stages were put in files of their own, on Debian 12's fonts-dejavu-core and
// FreeType; any change to a code or a vertex bit changes them.
TEST(PolygonFitGolden, DejaVuSansPolygonsKeepEveryBit)
{
    Testing::FontOutlines font = Testing::LoadFontOutlines("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_TRUE(font.loaded) << "DejaVuSans.ttf is missing: install fonts-dejavu-core (tools/install-deps.sh)";
    ASSERT_GT(font.glyphs.size(), 5000u);
#if defined(__SANITIZE_ADDRESS__)
    const GoldenPass passes[] = {{{3, 4}, {0.0f, 1.0f, 3.0f}, 5}, {{5, 6}, {0.0f}, 5}, {{5, 6}, {1.0f, 3.0f}, 199}};
    constexpr uint64_t kExpected = 0x1F0B2988ED37B0C2ull;
#else
    const GoldenPass passes[] = {{{3, 4}, {0.0f, 1.0f, 3.0f}, 1}, {{5, 6}, {0.0f}, 1}, {{5, 6}, {1.0f, 3.0f}, 47}};
    constexpr uint64_t kExpected = 0x235FC7156A296556ull;
#endif
    Fnv1a64 hash;
    int32_t fitted = 0, polygons = 0;
    for (const GoldenPass& pass : passes)
    {
        auto fit = [&](int32_t glyphCount, const int32_t* counts, const QuadraticBezier2* const* lists) {
            for (int32_t maxVertexCount : pass.vertexCounts)
            {
                for (float edgeFactor : pass.edgeFactors)
                {
                    Half vertices[12] = {};
                    uint16_t code = FitGlyphPolygon(glyphCount, counts, lists, vertices, maxVertexCount, edgeFactor);
                    hash.Add(&code, sizeof code);
                    for (const Half& h : vertices)
                        hash.Add(&h.bits, sizeof h.bits);
                    ++fitted;
                    polygons += code != 0;
                }
            }
        };
        const QuadraticBezier2* previous = nullptr;
        int32_t previousCount = 0;
        for (size_t g = 0; g < font.glyphs.size(); g += pass.glyphStep)
        {
            const std::vector<QuadraticBezier2>& curves = font.glyphs[g];
            if (curves.empty())
                continue;
            int32_t count = int32_t(curves.size());
            const QuadraticBezier2* list = curves.data();
            fit(1, &count, &list);
            if (previous != nullptr)
            {
                const int32_t counts[2] = {previousCount, count};
                const QuadraticBezier2* lists[2] = {previous, list};
                fit(2, counts, lists);
            }
            previous = list;
            previousCount = count;
        }
    }
    // Nearly every glyph with an outline gets a polygon, and every pass fits some.
    EXPECT_GT(polygons, fitted * 9 / 10);
    std::printf("%d fits, %d polygons, hash 0x%016" PRIX64 "\n", fitted, polygons, hash.value);
    EXPECT_EQ(hash.value, kExpected);
}

} // namespace
} // namespace Vorn
