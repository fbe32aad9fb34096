/*
 * Tests glyph compilation into a half-precision curve texture and a band texture held in memory,
 * checking the layer record that is filled, the layer-table and band texels that are written, and
 * how the two texture cursors advance. Each test builds a Textures pair whose TextureBuffer views
 * point into its own vectors, then calls CompileGlyph or CompileColorLayerGlyph with a
 * CurveWorkspace whose curve locations are read back afterwards. Failure cases check that a false
 * return leaves the record bytes and both cursors untouched. Other tests compare against
 * independent computations: per-value finiteness, sRGB decoding, per-layer band counts, and half
 * rounding of read-back curves.
 */
#include "renderer/compile/GlyphCompile.h"

#include "base/color/ColorConversions.h"
#include "renderer/compile/BandLists.h"
#include "renderer/compile/LayerCompile.h"
#include "support/RandomOutlines.h"
#include "support/TexelReadback.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace Vorn
{
namespace
{

using BandTexel = uint16_t[2];

// Curve and band textures in memory.
struct Textures
{
    // One uint64_t per texel holds the four 16-bit halves of a kTexelFormatHalf texel; bandData
    // holds one uint32_t per band texel, which Band reads as two uint16 values.
    std::vector<uint64_t> curveData;
    std::vector<uint32_t> bandData;
    TextureBuffer curves;
    TextureBuffer bands;

    // The vectors are sized in the initializer list, so the views taken in the body point at live
    // storage; a copy of Textures would keep views into the original's vectors.
    Textures(int32_t curveWidth, int32_t curveRows, int32_t bandWidth, int32_t bandRows)
        : curveData(size_t(curveWidth) * curveRows, 0), bandData(size_t(bandWidth) * bandRows, 0)
    {
        curves = {curveData.data(), kTexelFormatHalf, curveWidth, curveRows, 0, 0};
        bands = {bandData.data(), kTexelFormatBand, bandWidth, bandRows, 0, 0};
    }

    const uint16_t* Band(int32_t x, int32_t row) const
    {
        // Indexes row * width + x in whole band texels, so Band(6, 0) is the two uint16 halves of
        // bandData[6].
        return reinterpret_cast<const BandTexel*>(bandData.data())[size_t(row) * bands.width + x];
    }
};

std::vector<QuadraticBezier2> Square()
{
    return Testing::MakePolygonOutline({Point2(0, 0), Point2(1, 0), Point2(1, 1), Point2(0, 1)});
}

// Compares padding and reserved bytes too, so a failed compile that wrote any byte of a
// pattern-filled record is caught.
bool SameBytes(const LayerRecord& a, const LayerRecord& b)
{
    return std::memcmp(&a, &b, sizeof(LayerRecord)) == 0;
}

class GlyphCompileTest : public ::testing::Test
{
protected:
    std::unique_ptr<CurveWorkspace> workspace = std::make_unique<CurveWorkspace>();
};

TEST_F(GlyphCompileTest, SquareGlyph)
{
    Textures t(64, 4, 64, 1);
    // Starts the band cursor at texel 5, so the layer table is expected at 5, 6 and 7 and the band
    // data at 8.
    t.bands.x = 5;
    std::vector<QuadraticBezier2> square = Square();
    LayerRecord record;
    // Filling with 0xCC makes any field the compile leaves unset show up in the reserved-byte
    // checks below.
    std::memset(&record, 0xCC, sizeof(record));
    ASSERT_TRUE(CompileGlyph(4, square.data(), &t.curves, &t.bands, &record, 4, 1.0f, 32, workspace.get()));
    EXPECT_EQ(record.flags, kLayerLinear);
    EXPECT_EQ(record.gradientType, 0);
    // The expected code is 4 | 256 = 260: 4 in the low byte, 1 in the next.
    EXPECT_EQ(record.polygonCode, 4 | 1 << 8);
    EXPECT_EQ(record.box[2], 1.0f);
    EXPECT_EQ(record.bandCount[0], 1);
    EXPECT_EQ(record.bandCount[1], 1);
    EXPECT_EQ(record.bandScale[0], 1.0f);
    // Layer table at the band cursor: (1, 0), the band location, opaque black.
    EXPECT_EQ(record.layerTableLocation[0], 5);
    EXPECT_EQ(t.Band(5, 0)[0], 1);
    EXPECT_EQ(t.Band(5, 0)[1], 0);
    EXPECT_EQ(t.Band(6, 0)[0], record.bandLocation[0]);
    EXPECT_EQ(t.Band(6, 0)[1], record.bandLocation[1]);
    EXPECT_EQ(t.Band(7, 0)[0], 0);
    // The colour texel packs R | G << 8 and B | A << 8, so opaque black is 0 and 0xFF00.
    EXPECT_EQ(t.Band(7, 0)[1], 0xFF00);
    EXPECT_EQ(record.bandLocation[0], 8);
    // Every byte the record step does not set is zero.
    EXPECT_EQ(record.reserved0, 0);
    EXPECT_EQ(record.reserved1, 0u);
    for (uint8_t b : record.reserved2)
        EXPECT_EQ(b, 0);
    for (int i = 4; i < 6; ++i)
        EXPECT_EQ(record.polygonVertices[i][0], 0);
    // Curve texels: one closed contour of four curves takes five texels.
    EXPECT_EQ(t.curves.x, 5);
}

TEST_F(GlyphCompileTest, LayerTableMovesToTheNextRow)
{
    Textures t(64, 4, int32_t(kBandTextureRowWidth), 2);
    // Leaves two texels on row 0, one fewer than a one-layer table needs, so the table moves to
    // the start of row 1.
    t.bands.x = int32_t(kBandTextureRowWidth) - 2;
    // Filling with ones shows that the two skipped texels are written as zero rather than left
    // alone.
    std::fill(t.bandData.begin(), t.bandData.end(), 0xFFFFFFFFu);
    std::vector<QuadraticBezier2> square = Square();
    LayerRecord record;
    ASSERT_TRUE(CompileGlyph(4, square.data(), &t.curves, &t.bands, &record, 4, 1.0f, 32, workspace.get()));
    EXPECT_EQ(record.layerTableLocation[0], 0);
    EXPECT_EQ(record.layerTableLocation[1], 1);
    EXPECT_EQ(t.Band(int32_t(kBandTextureRowWidth) - 2, 0)[0], 0);
    EXPECT_EQ(t.Band(int32_t(kBandTextureRowWidth) - 1, 0)[1], 0);
}

TEST_F(GlyphCompileTest, FullTexturesLeaveRecordAndCursors)
{
    std::vector<QuadraticBezier2> square = Square();
    struct Case
    {
        int32_t curveWidth, curveRows, bandWidth, curveX, bandX;
    };
    // Curve texture full; band texture too small for the band data; layer table does not fit.
    for (const Case& c : {Case{4, 1, 64, 2, 0}, Case{64, 1, 8, 0, 0}, Case{64, 1, 8, 0, 6}})
    {
        Textures t(c.curveWidth, c.curveRows, c.bandWidth, 1);
        t.curves.x = c.curveX;
        t.bands.x = c.bandX;
        LayerRecord record, before;
        std::memset(&record, 0x5A, sizeof(record));
        before = record;
        EXPECT_FALSE(CompileGlyph(4, square.data(), &t.curves, &t.bands, &record, 4, 1.0f, 32, workspace.get()));
        EXPECT_TRUE(SameBytes(record, before));
        // The curve cursor is unchanged even where the curves alone would fit, so a failure after
        // the curve stage must not keep its advance.
        EXPECT_EQ(t.curves.x, c.curveX);
        EXPECT_EQ(t.curves.row, 0);
        EXPECT_EQ(t.bands.x, c.bandX);
    }
}

TEST_F(GlyphCompileTest, UncompilableCurvesFail)
{
    // A 4096-wide curve texture rules out lack of space as the reason for any failure below.
    Textures t(4096, 8, 64, 1);
    LayerRecord record;
    std::vector<QuadraticBezier2> square = Square();
    for (float bad : {NAN, INFINITY, -INFINITY})
    {
        std::vector<QuadraticBezier2> curves = square;
        curves[2].p1.y = bad;
        EXPECT_FALSE(CompileGlyph(4, curves.data(), &t.curves, &t.bands, &record, 4, 1.0f, 32, workspace.get()));
    }
    // One more curve than the workspace holds.
    std::vector<QuadraticBezier2> many(kMaxWorkspaceCurves + 1, square[0]);
    EXPECT_FALSE(CompileGlyph(int32_t(many.size()), many.data(), &t.curves, &t.bands, &record, 4, 1.0f, 32, workspace.get()));
    EXPECT_FALSE(CompileGlyph(-1, square.data(), &t.curves, &t.bands, &record, 4, 1.0f, 32, workspace.get()));
    // No failing call moved either cursor.
    EXPECT_EQ(t.curves.x, 0);
    EXPECT_EQ(t.bands.x, 0);
}

// Every coordinate of every curve is tested for infinity and NaN, whatever its place among the
// floats of the list (the test takes four at a time), against the plain test of each value.
TEST(AreCurvesCompilable, EveryCoordinateIsTested)
{
    const float special[] = {NAN, -NAN, INFINITY, -INFINITY};
    // Signed zeros, the largest finite values and subnormals must all pass.
    const float ordinary[] = {0.0f, -0.0f, 1.0f, -3.5f, FLT_MAX, -FLT_MAX, FLT_MIN, 1e-40f};
    for (int32_t count = 1; count <= 5; ++count)
    {
        std::vector<QuadraticBezier2> curves(static_cast<size_t>(count));
        // Treats the curves as one contiguous run of 6 * count floats; counts 1 to 5 give 6 to 30
        // values, so some lists end between groups of four.
        float* values = &curves[0].p0.x;
        for (int32_t i = 0; i < 6 * count; ++i)
            values[i] = ordinary[i % 8];
        EXPECT_TRUE(AreCurvesCompilable(count, curves.data()));
        for (int32_t i = 0; i < 6 * count; ++i)
            for (float bad : special)
            {
                float kept = values[i];
                values[i] = bad;
                bool finite = true;
                for (int32_t k = 0; k < 6 * count; ++k)
                    finite = finite && std::isfinite(values[k]);
                EXPECT_EQ(AreCurvesCompilable(count, curves.data()), finite) << count << " curves, value " << i;
                values[i] = kept;
            }
    }
    // An empty list, even with a null pointer, counts as compilable.
    EXPECT_TRUE(AreCurvesCompilable(0, nullptr));
}

TEST_F(GlyphCompileTest, EmptyGlyphDrawsNothing)
{
    Textures t(64, 1, 64, 1);
    LayerRecord record;
    // Zero curves with a null list succeeds and gives a zero box and zero band scales.
    ASSERT_TRUE(CompileGlyph(0, nullptr, &t.curves, &t.bands, &record, 4, 1.0f, 32, workspace.get()));
    for (float v : record.box)
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(record.bandScale[0], 0.0f);
    EXPECT_EQ(record.bandScale[1], 0.0f);
    EXPECT_EQ(record.bandCount[0], 1);
    EXPECT_EQ(record.bandCount[1], 1);
    EXPECT_EQ(record.flags, 0);
    EXPECT_EQ(record.polygonCode, 0);
    // Both bands are empty.
    EXPECT_EQ(t.Band(record.bandLocation[0], 0)[0], 0);
    EXPECT_EQ(t.Band(record.bandLocation[0] + 1, 0)[0], 0);
}

TEST_F(GlyphCompileTest, ColourLayers)
{
    Textures t(256, 4, 256, 1);
    std::vector<QuadraticBezier2> left = Testing::MakeCircleOutline(0.25f, 0.5f, 0.2f, 12);
    std::vector<QuadraticBezier2> right = Testing::MakePolygonOutline({Point2(0.6f, 0.1f), Point2(0.9f, 0.1f), Point2(0.9f, 0.9f)});
    // The middle layer has no curves and a null list, which the compile must skip.
    const QuadraticBezier2* lists[3] = {left.data(), nullptr, right.data()};
    int32_t counts[3] = {12, 0, 3};
    // The first colour is (255, 128, 0, 0); its linear red and green give the 255 | 55 << 8
    // checked at table[4].
    ColorRgba8 colors[3] = {{255, 128, 0, 0}, {0, 0, 0, 255}, {10, 20, 30, 40}};
    LayerRecord record;
    ASSERT_TRUE(CompileColorLayerGlyph(3, colors, counts, lists, &t.curves, &t.bands, &record, 6, 1.0f, 32, workspace.get()));
    EXPECT_EQ(record.flags, kLayerColorLayers);
    // The empty middle layer does not stretch the box to the origin.
    Box2 expected = Union(CalcCurveBounds(12, left.data(), workspace.get()), CalcCurveBounds(3, right.data(), workspace.get()));
    EXPECT_EQ(record.box[0], expected.min.x);
    EXPECT_EQ(record.box[1], expected.min.y);
    EXPECT_EQ(record.box[3], expected.max.y);
    // The glyph's counts are the largest each layer wants over the glyph box.
    int32_t vertical = 1, horizontal = 1;
    for (int i : {0, 2})
    {
        // The return is discarded; the call runs so that this layer's data is in the workspace
        // before ChooseBandCounts, which takes the same workspace.
        CalcCurveBounds(counts[i], lists[i], workspace.get());
        BandCounts own = ChooseBandCounts(counts[i], expected, 32, workspace.get());
        vertical = std::max(vertical, own.vertical);
        horizontal = std::max(horizontal, own.horizontal);
    }
    EXPECT_EQ(record.bandCount[0], vertical);
    EXPECT_EQ(record.bandCount[1], horizontal);
    // Layer table: count, then band location and linear colour per layer (two uint16 a texel).
    const uint16_t* table = t.Band(record.layerTableLocation[0], record.layerTableLocation[1]);
    EXPECT_EQ(table[0], 3);
    EXPECT_EQ(table[2], record.bandLocation[0]);
    EXPECT_EQ(table[4], 255 | 55 << 8);
    EXPECT_EQ(table[5], 0);
    EXPECT_EQ(table[12], srgbToLinearByteTable[10] | srgbToLinearByteTable[20] << 8);
    // Only colour channels are linearized; alpha 40 goes in raw.
    EXPECT_EQ(table[13], srgbToLinearByteTable[30] | 40 << 8);
    EXPECT_NE(record.polygonCode, 0);

    LayerRecord untouched = record;
    EXPECT_FALSE(CompileColorLayerGlyph(0, colors, counts, lists, &t.curves, &t.bands, &record, 6, 1.0f, 32, workspace.get()));
    EXPECT_TRUE(SameBytes(record, untouched));
}

TEST_F(GlyphCompileTest, StraightColourLayersAreLinear)
{
    Textures t(256, 4, 256, 1);
    std::vector<QuadraticBezier2> a = Square();
    const QuadraticBezier2* lists[2] = {a.data(), a.data()};
    int32_t counts[2] = {4, 4};
    ColorRgba8 colors[2] = {};
    LayerRecord record;
    ASSERT_TRUE(CompileColorLayerGlyph(2, colors, counts, lists, &t.curves, &t.bands, &record, 4, 1.0f, 32, workspace.get()));
    // Both layers are polygon outlines, so kLayerLinear is set; in ColourLayers one layer is a
    // circle outline and the flag is absent.
    EXPECT_EQ(record.flags, kLayerColorLayers | kLayerLinear);
}

TEST(SrgbToLinearByteTable, FollowsTheDecoding)
{
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(srgbToLinearByteTable[i], int(SrgbToLinear(float(i) / 255.0f) * 255.0f + 0.5f)) << i;
    // Fixed points: 6 maps to 0, 7 to 1, 128 to 55, and 255 to itself.
    EXPECT_EQ(srgbToLinearByteTable[6], 0);
    EXPECT_EQ(srgbToLinearByteTable[7], 1);
    EXPECT_EQ(srgbToLinearByteTable[128], 55);
    EXPECT_EQ(srgbToLinearByteTable[255], 255);
}

// Compiled curve texels read back through the font reader's curve extraction give the input
// curves within half rounding.
TEST_F(GlyphCompileTest, CompiledCurvesReadBack)
{
    std::mt19937 random(8);
    // The textures are shared by all 40 trials, so each compile appends after the cursors the
    // previous one left, and they must hold every trial's output.
    Textures t(512, 64, int32_t(kBandTextureRowWidth), 8);
    for (int trial = 0; trial < 40; ++trial)
    {
        Testing::OutlineOptions options;
        options.grid = 0;
        options.contourCount = 1 + trial % 3;
        std::vector<QuadraticBezier2> curves = Testing::MakeRandomOutline(random, options);
        LayerRecord record;
        ASSERT_TRUE(CompileGlyph(int32_t(curves.size()), curves.data(), &t.curves, &t.bands, &record, 0, 1.0f, 8, workspace.get()));
        std::vector<uint32_t> locations;
        for (size_t i = 0; i < curves.size(); ++i)
            locations.push_back(PackTexelLocation(workspace->curveLocations[i][0], workspace->curveLocations[i][1]));
        std::vector<QuadraticBezier2> back = Testing::ExtractCurves(t.curveData.data(), t.curves.width, t.curves.height, locations);
        ASSERT_EQ(back.size(), curves.size());
        for (size_t i = 0; i < curves.size(); ++i)
        {
            const float got[6] = {back[i].p0.x, back[i].p0.y, back[i].p1.x, back[i].p1.y, back[i].p2.x, back[i].p2.y};
            const float want[6] = {curves[i].p0.x, curves[i].p0.y, curves[i].p1.x, curves[i].p1.y, curves[i].p2.x, curves[i].p2.y};
            for (int k = 0; k < 6; ++k)
                ASSERT_NEAR(got[k], want[k], std::max(std::fabs(want[k]) * 0x1p-11f, 0x1p-14f));
        }
    }
}

} // namespace
} // namespace Vorn
